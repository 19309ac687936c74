// The small pages of the main menu: BIOS selection, network devices,
// bookkeeping and crosshairs.
#include "frontend/ui/ingame/miscmenu_ingame.h"

#include "frontend/ui/selector/selector.h"

#include "emu/input/crsshair.h"
#include "emu/input/input.h"
#include "emu/machine/bookkeeping.h"
#include "emu/machine/dinetwork.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/netdev.h"
#include "emu/media/fileio.h"
#include "emu/media/romentry.h"
#include "emu/media/romload.h"
#include "emu/media/slot_interface.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/files/core_file.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>

namespace ui {

namespace {

// ---- BIOS ----

void *const ITEMREF_BIOS_RESET = reinterpret_cast<void *>(std::uintptr_t(1));

// The kind of a row sits in some bits of its flags and the BIOS number in others, so a row has to
// pass the type test before bios_number() means anything.
std::uint32_t rom_type(const tiny_rom_entry &row) noexcept { return row.flags & ROMENTRY_TYPEMASK; }
unsigned bios_number(const tiny_rom_entry &row) noexcept { return (row.flags & ROM_BIOSFLAGSMASK) >> ROM_BIOSFLAGSSHIFT; }

// the root, or a card plugged into its owner's slot
bool chooses_bios(const device_t &device)
{
	// The root has no owner and qualifies at once. A device below it qualifies when its owner is a
	// slot and that slot names this very device as its card, so parts inside a card or soldered to
	// the board are left out.
	const device_t *const owner = device.owner();
	if (!owner)
		return true;
	// The cast gives null when the owner has no slot interface, and the next line turns that into
	// false.
	const device_slot_interface *const slot = dynamic_cast<const device_slot_interface *>(owner);
	return slot && slot->get_card_device() == &device;
}

// the system BIOS rows, from the first one to the end of the table
unsigned bios_count(const device_t &device)
{
	// Null means the device has no ROM table. Otherwise the table must close with a
	// ROMENTRYTYPE_END row, because both loops below run until they meet it.
	const tiny_rom_entry *row = device.rom_region();
	if (!row)
		return 0;
	while (rom_type(*row) != ROMENTRYTYPE_END && rom_type(*row) != ROMENTRYTYPE_SYSTEM_BIOS)
		++row;
	unsigned count = 0;
	for ( ; rom_type(*row) != ROMENTRYTYPE_END; ++row)
		if (rom_type(*row) == ROMENTRYTYPE_SYSTEM_BIOS)
			++count;
	return count;
}

// Finds the row that describes a BIOS number, or null when the device has no ROM table or no row
// carries that number. populate() relies on the null to leave such a device out of the menu.
const tiny_rom_entry *bios_row(const device_t &device, unsigned bios)
{
	const tiny_rom_entry *row = device.rom_region();
	for ( ; row && rom_type(*row) != ROMENTRYTYPE_END; ++row)
		if (rom_type(*row) == ROMENTRYTYPE_SYSTEM_BIOS && bios_number(*row) == bios)
			return row;
	return nullptr;
}

// ---- bookkeeping ----

std::string uptime_text(std::int64_t seconds)
{
	// Below an hour there is no hours field: 3599 seconds give 59:59.
	if (seconds < 3600)
		return util::string_format(util::lang_translate("Uptime: %1$d:%2$02d\n\n"), int(seconds / 60), int(seconds % 60));
	const std::int64_t hours = seconds / 3600;
	// The minutes are what is left after the whole hours: 3725 seconds are 62 minutes, less 60 for
	// the single hour, so the text reads 1:02:05.
	return util::string_format(util::lang_translate("Uptime: %1$d:%2$02d:%3$02d\n\n"),
			int(hours), int(seconds / 60 - 60 * hours), int(seconds % 60));
}

// ---- crosshairs ----

constexpr const char *VISIBILITY_WORDS[] = { "Off", "On", "Auto" };

} // anonymous namespace


//**************************************************************************
//  BIOS selection
//**************************************************************************

menu_bios_selection::menu_bios_selection(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
}

menu_bios_selection::~menu_bios_selection() = default;

void menu_bios_selection::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	for (device_t &device : device_enumerator(machine().root_device()))
	{
		if (!chooses_bios(device))
			continue;
		// A device whose current BIOS number matches no row gets no item, so handle() is not asked
		// to step from a number outside the table.
		if (const tiny_rom_entry *const bios = bios_row(device, device.system_bios()))
		{
			// The first character of the tag is skipped, as it is again when handle() looks up the
			// slot option. The root, having no owner, appears as "driver".
			std::string name = device.owner() ? std::string(device.tag() + 1) : std::string("driver");
			item_append(std::move(name), std::string(bios->hashdata ? bios->hashdata : ""), ITEM_LEFT_ARROW | ITEM_RIGHT_ARROW, &device);
		}
	}
	item_append(ITEM_TYPE_SEPARATOR);
	item_append(std::string(util::lang_translate("Reset")), 0, ITEMREF_BIOS_RESET);
}

// Works out a new BIOS number from the key, or leaves it at 0 for no change, then writes it to the
// device and to the options. The reset item shares the itemref field with the device pointers, so
// it has to be recognised before the cast to device_t.
void menu_bios_selection::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;

	if (ev->itemref == ITEMREF_BIOS_RESET)
	{
		if (ev->key == UI_SELECT)
			machine().schedule_hard_reset();
		return;
	}

	device_t &device = *static_cast<device_t *>(ev->itemref);
	const emu_options &current = machine().options();
	const int now = int(device.system_bios());
	// a BIOS whose files are missing is passed over, and named: chosen, it
	// would stop the next start
	std::string refused;
	// Tells whether a number may be chosen and, when it may not, adds a line to the refusal text.
	// The number in use passes without a look at its files.
	auto usable = [&] (int bios) {
		if (bios == now)
			return true;
		const rom_load_manager::unusable_files missing = rom_load_manager::unusable_bios_files(current, device, std::uint8_t(bios));
		if (missing.empty())
			return true;
		const tiny_rom_entry *const row = bios_row(device, unsigned(bios));
		refused += (refused.empty() ? "" : "\n") + util::string_format(util::lang_translate("%s cannot be chosen: %s"),
				(row && row->hashdata) ? row->hashdata : "", rom_load_manager::describe_files(missing, 40));
		return false;
	};
	// BIOS numbers count from 1 here, which leaves 0 free to mean that nothing was chosen.
	int chosen = 0;
	switch (ev->key)
	{
	case UI_LEFT:
	case UI_RIGHT:
		// With a single BIOS either arrow picks number 1 again; with none listed the choice stays
		// at 0.
		if (const int count = int(bios_count(device)); count == 1)
		{
			chosen = 1;
		}
		else if (count > 1)
		{
			const int step = (ev->key == UI_LEFT) ? -1 : 1;
			// Tries the neighbours in the direction of the arrow, going round the ends, until one
			// is usable. Stopping before n reaches count keeps the current BIOS out of the search,
			// so if all the others are refused nothing changes.
			for (int n = 1; n < count && !chosen; ++n)
			{
				// Counts from 0 for the wrap and back to 1 afterwards. The extra "+ count" is
				// needed because % keeps the sign of a negative left side: with 3 BIOSes, left
				// from 1 gives -1, then 2, then BIOS 3; right from 3 gives 3, then 0, then BIOS 1.
				const int bios = ((now - 1 + step * n) % count + count) % count + 1;
				if (usable(bios))
					chosen = bios;
			}
		}
		break;
	case UI_SELECT:
		// A default of 0 means the device names none, and the key then does nothing.
		if (device.default_bios() && usable(device.default_bios()))
			chosen = device.default_bios();
		break;
	default:
		break;
	}
	// Refusals are told even when a later candidate was accepted, so the user learns why a BIOS
	// was skipped.
	if (!refused.empty())
	{
		osd_printf_warning("%s\n", refused);
		machine().popup_message("%s", refused);
	}
	if (chosen <= 0)
		return;

	// The device is updated as well as the options: populate() reads the number from the device,
	// so without this the menu would go on showing the old BIOS.
	device.set_system_bios(std::uint8_t(chosen));
	emu_options &options = machine().options();
	// A card's choice belongs to the slot that holds it, hence the lookup by the owner's tag; the
	// root's goes to the general "bios" option. BIOS 3 is stored as 2 in either place.
	if (device.owner())
	{
		// the options count from 0, the device from 1
		if (::slot_option *const slot = options.find_slot_option(device.owner()->tag() + 1))
			slot->set_bios(util::string_format("%d", chosen - 1));
	}
	else
	{
		options.set_value("bios", chosen - 1, emu_options::PRIORITY_CMDLINE);
	}
	// Has the items built again with the new description while the selection stays on the same
	// device.
	reset(RESET_KEEP_REF);
}


//**************************************************************************
//  network devices
//**************************************************************************

menu_network_devices::menu_network_devices(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
}

menu_network_devices::~menu_network_devices() = default;

void menu_network_devices::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	for (device_network_interface &network : network_interface_enumerator(machine().root_device()))
	{
		const int current = network.get_interface();
		// The dashes remain when no host adapter has the id the device reports, which covers a
		// device attached to none.
		std::string adapter = "------";
		for (const auto &entry : get_netdev_list())
		{
			if (entry->id == current)
			{
				adapter = entry->description;
				break;
			}
		}
		item_append(network.device().tag(), adapter, ITEM_LEFT_ARROW | ITEM_RIGHT_ARROW, &network);
	}
	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_network_devices::handle(const event *ev)
{
	if (!ev || !ev->itemref || (ev->key != UI_LEFT && ev->key != UI_RIGHT))
		return;

	// The item holds a device_network_interface pointer, and the cast must name exactly that type:
	// a pointer to the device_t of the same object may have a different address.
	device_network_interface &network = *static_cast<device_network_interface *>(ev->itemref);
	// -1 stands for no adapter. With 3 adapters, left from 0 gives -1, and left again gives -2,
	// which is turned into 2. With no adapters at all, -2 becomes -1 again.
	int chosen = network.get_interface() + ((ev->key == UI_LEFT) ? -1 : 1);
	// left from none goes to the last adapter; past either end the
	// interface itself falls back to none
	if (chosen == -2)
		chosen = netdev_count() - 1;
	network.set_interface(chosen);
	reset(RESET_KEEP_REF);
}


//**************************************************************************
//  bookkeeping
//**************************************************************************

menu_bookkeeping::menu_bookkeeping(vorn_ui_manager &mui, render_container &container) : menu_textbox(mui, container)
{
	// Asks for the navigation keys to be reported, since handle() passes them to the text box
	// itself.
	set_process_flags(PROCESS_REPORT_NAV);
}

menu_bookkeeping::~menu_bookkeeping() = default;

void menu_bookkeeping::menu_activated()
{
	// Drops the old text so that counters which moved while the page was not in front are read
	// afresh.
	reset_layout();
}

void menu_bookkeeping::populate_text(std::optional<text_layout> &layout, float &width, int &lines)
{
	// The text is built only when there is no layout or the width asked for has changed; otherwise
	// the existing one is kept and lines is left as it was. Dropping the layout is therefore how
	// the rest of the class asks for new figures.
	if (!layout || layout->width() != width)
	{
		layout.emplace(ui().create_layout(container(), width, text_layout::JUSTIFY_LEFT, text_layout::WRAP_WORD));
		const text_layout::char_style style{ ui().colors().text_color(), rgb_t(0U), 1.0f };
		auto add = [&layout, &style] (std::string &&text) { layout->add_text(text, layout->justify(), style); };

		// Remembers the moment the text was made for, which handle() compares with the running
		// time to see when the text is a second old.
		m_prevtime = machine().scheduler().time();
		add(uptime_text(m_prevtime.seconds()));

		bookkeeping_manager &books = machine().bookkeeping();
		if (const int tickets = books.get_dispensed_tickets(); tickets > 0)
			add(util::string_format(util::lang_translate("Tickets dispensed: %1$d\n\n"), tickets));

		// Kept outside the loop because suffix points into this string.
		const std::string locked = util::lang_translate(" (locked)");
		for (int ctrnum = 0; ctrnum < bookkeeping_manager::COIN_COUNTERS; ++ctrnum)
		{
			const int count = books.coin_counter_get_count(ctrnum);
			const char *const suffix = books.coin_lockout_get_state(ctrnum) ? locked.c_str() : "";
			// A counter at zero reads NA. That format skips the second argument, which the
			// numbered placeholders allow. Counter 0 is shown as Coin A.
			add(util::string_format(util::lang_translate(count ? "Coin %1$c: %2$d%3$s\n" : "Coin %1$c: NA%3$s\n"),
					char('A' + ctrnum), count, suffix));
		}
		lines = int(layout->lines());
	}
	width = layout->actual_width();
}

void menu_bookkeeping::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
}

// The clock is checked before the event, so the uptime moves on even when no key was pressed and
// ev is null.
void menu_bookkeeping::handle(const event *ev)
{
	// a paused machine's time stands still, so its text does too
	if (machine().scheduler().time().seconds() != m_prevtime.seconds())
		reset_layout();
	if (ev)
		handle_key(ev->key);
}


//**************************************************************************
//  crosshairs
//**************************************************************************

menu_crosshair::menu_crosshair(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
	set_process_flags(PROCESS_REPEAT_LR);
}

menu_crosshair::~menu_crosshair() = default;

// Builds the rows in two stages: the item data and the picture list are gathered once and kept,
// while the current values, arrows and neighbouring pictures are worked out anew on each call.
// handle() changes a crosshair and then asks for a reset, which brings control back here.
void menu_crosshair::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	crosshair_manager &manager = machine().crosshair();

	// Filled once and not resized afterwards. The menu items and the picture selector's callback
	// hold pointers to these elements, and growing the vector would leave them dangling.
	if (m_data.empty())
	{
		for (int player = 0; player < crosshair_manager::MAX_PLAYERS; ++player)
		{
			render_crosshair *const crosshair = manager.get_crosshair(player);
			if (!crosshair || !crosshair->is_used())
				continue;
			crosshair_item_data vis;
			vis.crosshair = crosshair;
			vis.type = CROSSHAIR_ITEM_VIS;
			vis.player = std::uint8_t(player);
			vis.min = CROSSHAIR_VISIBILITY_OFF;
			vis.max = CROSSHAIR_VISIBILITY_AUTO;
			vis.defvalue = CROSSHAIR_VISIBILITY_DEFAULT;
			m_data.push_back(vis);

			// min, max and defvalue stay 0 for a picture row, which steps by name and not by
			// number.
			crosshair_item_data pic;
			pic.crosshair = crosshair;
			pic.type = CROSSHAIR_ITEM_PIC;
			pic.player = std::uint8_t(player);
			m_data.push_back(pic);
		}
		// Comes last so that the loop below has seen all the visibility rows before it decides
		// whether to show the delay. Its crosshair pointer stays null.
		crosshair_item_data delay;
		delay.type = CROSSHAIR_ITEM_AUTO_TIME;
		delay.min = CROSSHAIR_VISIBILITY_AUTOTIME_MIN;
		delay.max = CROSSHAIR_VISIBILITY_AUTOTIME_MAX;
		delay.defvalue = CROSSHAIR_VISIBILITY_AUTOTIME_DEFAULT;
		m_data.push_back(delay);
	}

	if (m_pics.empty())
	{
		const char *const path = machine().options().value("crosshairpath");
		file_enumerator folders(std::string(path ? path : ""));
		while (const osd::directory::entry *const dir = folders.next())
		{
			// a name that is only the extension is no picture
			const std::string_view name(dir->name);
			if (name.length() > 4 && util::core_filename_ends_with(name, ".png"))
				m_pics.emplace_back(name.substr(0, name.length() - 4));
		}
		// Sorted without regard to case; names that differ only in case keep the order in which
		// they were found.
		std::stable_sort(m_pics.begin(), m_pics.end(),
				[] (const std::string &a, const std::string &b) { return core_stricmp(a.c_str(), b.c_str()) < 0; });
	}

	bool use_auto = false;
	for (crosshair_item_data &data : m_data)
	{
		switch (data.type)
		{
		case CROSSHAIR_ITEM_VIS:
		{
			// An arrow is offered only where there is a value left to go to on that side.
			data.cur = data.crosshair->mode();
			std::uint32_t flags = 0;
			if (data.cur > data.min)
				flags |= ITEM_LEFT_ARROW;
			if (data.cur < data.max)
				flags |= ITEM_RIGHT_ARROW;
			item_append(util::string_format(util::lang_translate("P%d Visibility"), data.player + 1),
					std::string(data.cur < std::size(VISIBILITY_WORDS) ? VISIBILITY_WORDS[data.cur] : ""), flags, &data);
			if (data.cur == CROSSHAIR_VISIBILITY_AUTO)
				use_auto = true;
			break;
		}

		case CROSSHAIR_ITEM_PIC:
		{
			const std::string current(data.crosshair->bitmap_name());
			// For a picture cur is its place in the selector's list: 0 for DEFAULT, 1 for the
			// first picture. The search below starts from 1 and adds one for each name it passes,
			// so the third picture ends at 3.
			data.cur = current.empty() ? 0 : 1;
			data.last_name.clear();
			data.next_name.clear();
			std::uint32_t flags = 0;
			if (m_pics.empty())
			{
				// right goes back to the default
				if (!current.empty())
				{
					data.cur = 0;
					flags = ITEM_RIGHT_ARROW;
				}
			}
			else if (current.empty())
			{
				data.next_name = m_pics.front();
				flags = ITEM_RIGHT_ARROW;
			}
			else
			{
				bool found = false;
				for (auto it = m_pics.begin(); it != m_pics.end(); ++it)
				{
					if (*it != current)
					{
						++data.cur;
						// Ends up as the name just before the current one. For the first picture
						// it stays empty, so left hands the crosshair an empty name, the one shown
						// as DEFAULT.
						data.last_name = *it;
						continue;
					}
					found = true;
					flags = ITEM_LEFT_ARROW;
					if (std::next(it) != m_pics.end())
					{
						data.next_name = *std::next(it);
						flags |= ITEM_RIGHT_ARROW;
					}
					break;
				}
				if (!found)
				{
					// a picture no folder holds any more: right starts over
					data.cur = 0;
					// With the empty name right leads to DEFAULT, and from there to the first
					// picture.
					data.next_name.clear();
					flags = ITEM_RIGHT_ARROW;
				}
			}
			item_append(util::string_format(util::lang_translate("P%d Crosshair"), data.player + 1),
					current.empty() ? std::string("DEFAULT") : current, flags, &data);
			break;
		}

		case CROSSHAIR_ITEM_AUTO_TIME:
			// The delay matters only to automatic crosshairs, so the row is left out when none is
			// set that way.
			if (use_auto)
			{
				data.cur = manager.auto_time();
				std::uint32_t flags = 0;
				if (data.cur > 0)
					flags |= ITEM_LEFT_ARROW;
				if (data.cur < data.max)
					flags |= ITEM_RIGHT_ARROW;
				item_append(std::string(util::lang_translate("Visible Delay")), util::string_format("%d", data.cur), flags, &data);
			}
			break;
		}
	}
	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_crosshair::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;

	crosshair_item_data &data = *static_cast<crosshair_item_data *>(ev->itemref);
	const bool shift = machine().input().code_value(keycode(ITEM_ID_LSHIFT)) != 0;
	const int step = shift ? 10 : 1;
	int newval = int(data.cur);
	switch (ev->key)
	{
	case UI_LEFT: newval -= step; break;
	case UI_RIGHT: newval += step; break;
	case UI_SELECT: newval = data.defvalue; break;
	default: break;
	}
	// A step of 10 may overshoot and is cut back: with a maximum of 50, shift and right from 45
	// ask for 55 and get 50. A picture row always comes out as 0 here, and the switch below
	// ignores it.
	newval = std::clamp(newval, int(data.min), int(data.max));

	bool changed = false;
	if (newval != int(data.cur))
	{
		switch (data.type)
		{
		case CROSSHAIR_ITEM_VIS:
			data.crosshair->set_mode(std::uint8_t(newval));
			// an automatic crosshair shows once it moves
			data.crosshair->set_visible(newval == CROSSHAIR_VISIBILITY_ON);
			changed = true;
			break;
		case CROSSHAIR_ITEM_AUTO_TIME:
			machine().crosshair().set_auto_time(std::uint16_t(newval));
			changed = true;
			break;
		default:
			break;
		}
	}

	if (data.type == CROSSHAIR_ITEM_PIC && (ev->key == UI_LEFT || ev->key == UI_RIGHT))
	{
		// Uses the neighbours populate() stored, so the reset must follow to work them out for the
		// new picture before the next key.
		data.crosshair->set_bitmap_name(((ev->key == UI_LEFT) ? data.last_name : data.next_name).c_str());
		reset(RESET_KEEP_REF);
	}
	else if (data.type == CROSSHAIR_ITEM_PIC && ev->key == UI_SELECT)
	{
		std::vector<std::string> choices;
		choices.reserve(m_pics.size() + 1);
		// DEFAULT takes place 0 and moves the pictures up by one, which matches data.cur and the
		// index picture_chosen() expects.
		choices.emplace_back("DEFAULT");
		choices.insert(choices.end(), m_pics.begin(), m_pics.end());
		// The callback runs later, after this call has returned, so it keeps a pointer to the
		// element in m_data and not to anything local.
		crosshair_item_data *const target = &data;
		stack_push<menu_selector>(ui(), container(), std::move(choices), int(data.cur),
				[this, target] (int selection) { picture_chosen(*target, selection); });
	}
	else if (changed)
	{
		// A full rebuild is needed, as a visibility change can make the delay row appear or
		// vanish.
		reset(RESET_KEEP_REF);
	}
}

// Takes an index into the selector's list: 0 or less restores the default, 1 is m_pics[0], and an
// index past the end leaves the crosshair alone. The rows are rebuilt in all three cases.
void menu_crosshair::picture_chosen(crosshair_item_data &data, int index)
{
	if (index <= 0)
		data.crosshair->set_default_bitmap();
	else if (std::size_t(index) <= m_pics.size())
		data.crosshair->set_bitmap_name(m_pics[index - 1].c_str());
	reset(RESET_KEEP_REF);
}

} // namespace ui
