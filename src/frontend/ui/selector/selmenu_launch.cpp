// Starting what the user chose: the options of the launch, the BIOS and
// software part menus, and the texts of a failed media audit.
#include "frontend/ui/selector/selmenu.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/media/romentry.h"
#include "emu/media/romload.h"
#include "emu/media/softlist.h"
#include "emu/media/softlist_dev.h"
#include "emu/render/manager.h"
#include "frontend/ui/translate.h"
#include "frontend/vorn.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

// Background shared by the titles of the BIOS and the part menu.
constexpr rgb_t TITLE_GREEN(0xef0a660aU);

// the title line the two choice menus draw above their items
void draw_choice_title(menu &m, const char *title, float top, float x, float y, float x2)
{
	// The box reaches from y - top to one border above the items. Both menus reserve one text line
	// and three borders as top, which leaves the line, a border on either side of it, and the gap.
	const float tb_border = m.ui().target_font_height() * 0.25f;
	const std::string text(tr(title));
	m.draw_text_box(&text, &text + 1, x, x2, y - top, y - tb_border, text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, false,
			m.ui().colors().text_color(), TITLE_GREEN, 1.0f);
}

} // anonymous namespace

// Hands the choice to the options, remembers it for the selector and schedules the restart. The
// record, part and bios are each optional: no record starts the bare system, and a null bios
// leaves that option as it stands, which the part menu relies on.
void menu_select_launch::launch_system(vorn_ui_manager &mui, const game_driver &driver, const ui_software_info *swinfo,
		const std::string *part, const int *bios)
{
	emu_options &options = mui.machine().options();
	// an option refused here would leave the frame by an exception: it is
	// reported, and nothing starts
	try
	{
		options.set_system_name(std::string(driver.name));

		// A start record is passed to be remembered, not to be loaded, so it sets no software
		// options.
		if (swinfo && !swinfo->start_empty)
		{
			// With a part, the item goes to the option named by the record's instance, as in
			// "list:item:part1". Without one, "list:item" is given the way an unnamed command line
			// argument would be, and no device is named here.
			if (part)
				options.set_value(swinfo->instance_name, util::string_format("%s:%s:%s", swinfo->list_name, swinfo->short_name, *part));
			else
				options.set_value("<UNADORNED1>", util::string_format("%s:%s", swinfo->list_name, swinfo->short_name));

			std::string snap_list = swinfo->list_name;
			// The separator is added just when needed: list "abc" and item "xyz" give "abc/xyz".
			// An empty list name gets none, which keeps the result from starting with a slash.
			if (!snap_list.empty() && snap_list.back() != '/')
				snap_list += '/';
			options.set_value("snapname", snap_list + swinfo->short_name);
		}

		if (bios)
			options.set_int_value("bios", *bios);
	}
	catch (const std::exception &err)
	{
		// An exception may carry a null or empty text; the message then still gives a reason.
		const char *const why = err.what();
		osd_printf_error("Could not start %s: %s\n", driver.name, (why && *why) ? why : "an option was refused");
		return;
	}

	// Reached only once the options were accepted, so a refused launch does not replace the item
	// remembered before. A start record also goes through set_software, which lets the software
	// selector find its start item again.
	if (swinfo)
		reselect_last::set_software(driver, *swinfo);
	else
		reselect_last::set_driver(driver);

	// The next driver is named before the reset is scheduled. Without a manager the reset is still
	// requested.
	if (vorn_machine_manager *const manager = vorn_machine_manager::instance())
		manager->schedule_new_driver(driver);
	mui.machine().schedule_hard_reset();
	stack_reset(mui);
}

// Fills the vector with pairs of label and BIOS index and tells whether there is a choice to make.
// Entries are added without clearing, so the caller must pass an empty vector. It is filled even
// when the result is false.
bool menu_select_launch::has_multiple_bios(const game_driver &driver, bios_vector &biosname)
{
	if (!driver.rom)
		return false;

	// The default is looked up in a pass of its own, because its entry may stand anywhere in the
	// table relative to the BIOS entries. If there were several, the last would count.
	const char *default_name = nullptr;
	for (const tiny_rom_entry *rom = driver.rom; (rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++rom)
		if ((rom->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_DEFAULT_BIOS)
			default_name = rom->name;

	for (const tiny_rom_entry *rom = driver.rom; (rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++rom)
	{
		if ((rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_SYSTEM_BIOS)
			continue;
		// The label shown is taken from hashdata, while name is what the default is matched by.
		std::string name(rom->hashdata ? rom->hashdata : "");
		// The flags hold the BIOS number counted from 1, the option counts from 0: a field of 3
		// gives index 2. The BIOS menu adds the 1 again when it checks the files.
		const int index = int((rom->flags & ROM_BIOSFLAGSMASK) >> ROM_BIOSFLAGSSHIFT) - 1;
		if (default_name && rom->name && !std::strcmp(default_name, rom->name))
		{
			name.append(tr(" (default)"));
			// The default goes to the front and the others keep their table order. Indexes 0, 1
			// and 2 with 1 as the default are listed as 1, 0, 2, so a row's position must not be
			// used as its index.
			biosname.emplace(biosname.begin(), std::move(name), index);
		}
		else
		{
			biosname.emplace_back(std::move(name), index);
		}
	}
	return biosname.size() > 1;
}

// A record without a driver offers no choice and leaves the vector untouched.
bool menu_select_launch::has_multiple_bios(const ui_software_info &swinfo, bios_vector &biosname)
{
	return swinfo.driver && has_multiple_bios(*swinfo.driver, biosname);
}

// True means that a menu was opened and will launch by itself, so the caller must stop; false
// means that the caller goes on with the start. The target decides which has_multiple_bios and
// which menu constructor are used. It is passed on by reference and has to outlive the menu.
template <typename T>
bool menu_select_launch::select_bios(const T &target, bool inlist)
{
	if (ui().options().bool_value("skip_biosmenu"))
		return false;
	bios_vector biosname;
	if (!has_multiple_bios(target, biosname))
		return false;
	stack_push<bios_selection>(ui(), container(), std::move(biosname), target, inlist);
	return true;
}

// The template body is in this file alone, so the two forms that other sources call, such as the
// software selector, must be instantiated here or linking fails.
template bool menu_select_launch::select_bios<game_driver>(const game_driver &target, bool inlist);
template bool menu_select_launch::select_bios<ui_software_info>(const ui_software_info &target, bool inlist);

// Returns true when the part menu was opened, as select_bios does. It takes the manager and
// container as arguments so that the BIOS menu, which is a different class, can call it too.
bool menu_select_launch::select_part(vorn_ui_manager &mui, render_container &container, const software_info &info, const ui_software_info &ui_info)
{
	if (mui.options().bool_value("skip_partsmenu") || !info.has_multiple_parts(ui_info.interface_name.c_str()))
		return false;

	s_parts parts;
	for (const software_part &part : info.parts())
	{
		// Parts for other interfaces are left out, matching the test by which has_multiple_parts
		// decided that there is a choice.
		if (!part.matches_interface(ui_info.interface_name.c_str()))
			continue;
		const char *const part_id = part.feature("part_id");
		// The part's name is the key, because launching needs it; the label is just for display
		// and prefers the part_id, in brackets.
		std::string label = part_id ? util::string_format("(%s)", part_id) : part.name();
		parts.emplace(part.name(), std::move(label));
	}
	stack_push<software_parts>(mui, container, std::move(parts), ui_info);
	return true;
}

bool menu_select_launch::select_part(const software_info &info, const ui_software_info &ui_info)
{
	return select_part(ui(), container(), info, ui_info);
}

// ---- audit failure texts ----

const char *menu_select_launch::audit_message(int substatus)
{
	// A null result means that there is no text for this status, and callers must check for it
	// before formatting.
	switch (substatus)
	{
	case 3: return tr("incorrect checksum");
	case 4: return tr("incorrect length");
	case 5: return tr("not found");
	default: return nullptr;
	}
}

void menu_select_launch::write_audit_line(std::ostream &str, const std::string &name, const char *shared, const char *message)
{
	// The placeholders are numbered so that a translation can put the names and the message in
	// another order.
	if (shared)
		util::stream_format(str, tr("%1$s (%2$s) - %3$s\n"), name, shared, message);
	else
		util::stream_format(str, tr("%1$s - %2$s\n"), name, message);
}

// Both texts end with a blank line, which sets them apart from the list of files that follows.
const char *menu_select_launch::audit_lead_text(bool software)
{
	return software
			? tr("Required ROM/disk images for the selected software are missing or incorrect. Please acquire the correct files or select a different software item.\n\n")
			: tr("Required ROM/disk images for the selected system are missing or incorrect. Please acquire the correct files or select a different system.\n\n");
}

const char *menu_select_launch::press_any_key_text()
{
	return tr("Press any key to continue.");
}

void menu_select_launch::log_audit_summary(const std::string &summary)
{
	// The summary is passed as an argument and not as the format, so a percent sign in a file name
	// is printed as it is.
	osd_printf_info("%s", "System media audit failed:\n" + summary);
}

// ---- the BIOS menu ----

menu_select_launch::bios_selection::bios_selection(vorn_ui_manager &mui, render_container &container, bios_vector &&biosname,
		const game_driver &driver, bool inlist) :
	bios_selection(mui, container, std::move(biosname), static_cast<const void *>(&driver), false, inlist)
{
}

menu_select_launch::bios_selection::bios_selection(vorn_ui_manager &mui, render_container &container, bios_vector &&biosname,
		const ui_software_info &swinfo, bool inlist) :
	bios_selection(mui, container, std::move(biosname), static_cast<const void *>(&swinfo), true, inlist)
{
}

// The target is kept as an untyped address. The software flag is the sole record of its real type
// and picks the cast in handle, so both must be set together, as the two public constructors do.
menu_select_launch::bios_selection::bios_selection(vorn_ui_manager &mui, render_container &container, bios_vector &&biosname,
		const void *driver, bool software, bool inlist) :
	menu(mui, container),
	m_bios_target(driver),
	m_for_software(software),
	m_in_list(inlist),
	m_choices(std::move(biosname))
{
}

menu_select_launch::bios_selection::~bios_selection() = default;

void menu_select_launch::bios_selection::populate(float &customtop, float &custombottom)
{
	(void)custombottom;
	// Each item refers to its element in m_choices, and handle compares these addresses. The
	// vector must therefore not change while the items exist.
	for (auto &choice : m_choices)
		item_append(choice.first, 0, &choice);
	item_append(ITEM_TYPE_SEPARATOR);
	customtop = ui().get_line_height() + 3.0f * ui().target_font_height() * 0.25f;
}

void menu_select_launch::bios_selection::custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2)
{
	(void)selectedref; (void)bottom; (void)y2;
	draw_choice_title(*this, "BIOS selection:", top, x, y, x2);
}

void menu_select_launch::bios_selection::handle(const event *ev)
{
	if (!ev || ev->key != UI_SELECT)
		return;
	// Searching for the address instead of casting it means that the separator, or any other item
	// that is not a choice, is ignored.
	const auto chosen = std::find_if(m_choices.begin(), m_choices.end(), [ev] (const auto &c) { return &c == ev->itemref; });
	if (chosen == m_choices.end())
		return;
	int bios = chosen->second;

	// a BIOS whose files are missing is not started: the reset would be
	// refused, and the choice kept for every later start
	{
		// The same address is read as a record or as a driver depending on the flag.
		const game_driver *const driver = m_for_software
				? static_cast<const ui_software_info *>(m_bios_target)->driver : static_cast<const game_driver *>(m_bios_target);
		if (!driver)
			return;
		driver_enumerator drivlist(machine().options(), *driver);
		drivlist.next();
		const std::shared_ptr<machine_config> config = drivlist.config();
		// The check wants the number counted from 1, so index 0 is passed as 1. If no
		// configuration can be built, the list stays empty and the choice is let through.
		const rom_load_manager::unusable_files missing = config
				? rom_load_manager::unusable_bios_files(machine().options(), config->root_device(), std::uint8_t(bios + 1)) : rom_load_manager::unusable_files();
		if (!missing.empty())
		{
			const std::string refused = util::string_format(tr("%s cannot be chosen: %s"), chosen->first, rom_load_manager::describe_files(missing, 40));
			osd_printf_warning("%s\n", refused);
			machine().popup_message("%s", refused);
			// The menu stays open, so another BIOS can be picked.
			return;
		}
	}

	if (m_for_software)
	{
		const ui_software_info &swinfo = *static_cast<const ui_software_info *>(m_bios_target);
		emu_options &options = machine().options();
		// Set before the enumerator is created from these options. It is also the only way the
		// choice survives the part menu, which launches with a null bios and would otherwise lose
		// it.
		options.set_int_value("bios", bios);
		driver_enumerator drivlist(options, *swinfo.driver);
		drivlist.next();
		const std::shared_ptr<machine_config> config = drivlist.config();
		software_list_device *const swlist = config ? software_list_device::find_by_name(*config, swinfo.list_name) : nullptr;
		const software_info *const swentry = swlist ? swlist->find(swinfo.short_name) : nullptr;
		// If the part menu opens, it takes over the launch. With no part to choose, or with no
		// entry found for the record, the item is launched here without a part.
		if (!swentry || !menu_select_launch::select_part(ui(), container(), *swentry, swinfo))
		{
			reselect_last::s_reselect = true;
			launch_system(ui(), drivlist.driver(), &swinfo, nullptr, &bios);
		}
	}
	else
	{
		const game_driver &driver = *static_cast<const game_driver *>(m_bios_target);
		if (m_in_list)
		{
			// A record is made from the driver so that launch_system remembers a software choice
			// rather than a plain system. It need not outlive the call.
			const ui_software_info start_empty(driver);
			launch_system(ui(), driver, &start_empty, nullptr, &bios);
		}
		else
		{
			reselect_last::s_reselect = true;
			launch_system(ui(), driver, nullptr, nullptr, &bios);
		}
	}
}

// ---- the part menu ----

menu_select_launch::software_parts::software_parts(vorn_ui_manager &mui, render_container &container, s_parts &&parts,
		const ui_software_info &ui_info) :
	menu(mui, container),
	m_software(ui_info),
	m_parts(std::move(parts))
{
}

menu_select_launch::software_parts::~software_parts() = default;

void menu_select_launch::software_parts::populate(float &customtop, float &custombottom)
{
	(void)custombottom;
	// Pointers are sorted, not copies, so that each item refers to the element inside m_parts that
	// handle looks for. The order is by name and ignores case.
	std::vector<s_parts::value_type *> sorted;
	for (auto &part : m_parts)
		sorted.push_back(&part);
	std::sort(sorted.begin(), sorted.end(), [] (const auto *a, const auto *b) { return core_stricmp(a->first, b->first) < 0; });
	for (auto *part : sorted)
		item_append(part->first, part->second, 0, part);
	item_append(ITEM_TYPE_SEPARATOR);
	customtop = ui().get_line_height() + 3.0f * ui().target_font_height() * 0.25f;
}

void menu_select_launch::software_parts::custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2)
{
	(void)selectedref; (void)bottom; (void)y2;
	draw_choice_title(*this, "Software part selection:", top, x, y, x2);
}

void menu_select_launch::software_parts::handle(const event *ev)
{
	if (!ev || ev->key != UI_SELECT || !ev->itemref)
		return;
	// The address is matched against the stored parts before it is used. The key passed on is the
	// part's name, not the label, and the null bios keeps a choice made earlier in the BIOS menu.
	for (auto &part : m_parts)
		if (&part == ev->itemref)
		{
			launch_system(ui(), *m_software.driver, &m_software, &part.first, nullptr);
			break;
		}
}

} // namespace ui
