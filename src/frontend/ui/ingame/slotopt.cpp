/*
 * Lists the slots of a machine configuration built from the current options and lets left and
 * right change the card in each. populate builds that configuration, and the rows point at slots
 * inside it. rotate_slot_device picks the neighbouring name, then set_slot_device writes it to the
 * options, puts back recorded choices of other slots that the change disturbed, and resets the
 * menu so that a new configuration is built.
 */
#include "frontend/ui/ingame/slotopt.h"

#include "frontend/ui/ingame/devopt.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "util/language.h"
#include "util/options/option_table.h"
#include "util/text/strformat.h"

#include <algorithm>

namespace ui {

namespace {

// A marker, not a slot: it must be compared before an item reference is cast to a slot.
void *const ITEMREF_SLOT_RESET = reinterpret_cast<void *>(std::uintptr_t(1));

// Drops the first character of the tag, so that ":bus:1" gives "bus:1", the form used to look up
// the slot's option.
const char *slot_name(const device_slot_interface &slot) { return slot.device().tag() + 1; }

} // anonymous namespace

menu_slot_devices::menu_slot_devices(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
}

menu_slot_devices::~menu_slot_devices() = default;

const device_slot_interface::slot_option *menu_slot_devices::get_current_option(device_slot_interface &slot) const
{
	std::string current;
	if (slot.fixed())
	{
		if (!slot.default_option())
			return nullptr;
		current = slot.default_option();
	}
	else
	{
		current = machine().options().slot_option(slot_name(slot)).value();
	}
	return current.empty() ? nullptr : slot.option(current.c_str());
}

void menu_slot_devices::set_slot_device(device_slot_interface &slot, std::string_view val)
{
	// The record is taken before the change, which can alter or remove the options of other slots.
	record_current_options();
	machine().options().slot_option(slot_name(slot)).specify(val, true);
	// The slot being changed leaves the record, or the loop below would put its old card back.
	m_slot_options.erase(slot_name(slot));

	// choices that undo each other could bounce forever: one try per record
	m_refreshes = 0;
	// With two choices recorded, the loop re-applies at most three times.
	const std::size_t limit = m_slot_options.size() + 1;
	while (std::size_t(m_refreshes) < limit && try_refresh_current_options())
		++m_refreshes;

	reset(RESET_KEEP_POSITION);
}

// Slots that are gone from the configuration keep their older entries, so a choice can come back
// together with the card that carries its slot.
void menu_slot_devices::record_current_options()
{
	for (device_slot_interface &slot : slot_interface_enumerator(m_config->root_device()))
	{
		if (!slot.has_selectable_options())
			continue;
		m_slot_options[slot_name(slot)] = machine().options().slot_option(slot_name(slot)).specified_value();
	}
}

bool menu_slot_devices::try_refresh_current_options()
{
	for (const auto &[name, value] : m_slot_options)
	{
		::slot_option *const opt = machine().options().find_slot_option(name);
		// One choice is re-applied per call, since specifying it can change other options. The
		// caller asks again until nothing differs or its limit is reached.
		if (!opt || value == opt->specified_value())
			continue;
		try
		{
			opt->specify(std::string(value), true);
			return true;
		}
		catch (const options_exception &)
		{
			// a choice that no longer fits is passed over
		}
	}
	return false;
}

void menu_slot_devices::rotate_slot_device(device_slot_interface &slot, step_t step)
{
	// The list and its iterator are kept while the same slot is being turned, so repeated presses
	// carry on from the last choice.
	if (m_current_option_list_slot_tag != slot.device().tag())
	{
		const device_slot_interface::slot_option *const current = get_current_option(slot);
		m_current_option_list.clear();
		// The empty name stands for no card and sorts first. It also keeps the list from being
		// empty, which std::prev(end) relies on. With cards a and b the order is empty, a, b: next
		// from b gives empty, and previous from empty gives b.
		m_current_option_list.emplace_back();
		for (const auto &option : slot.option_list())
			if (option.second->selectable())
				m_current_option_list.push_back(option.second->name());
		std::sort(m_current_option_list.begin(), m_current_option_list.end());
		m_current_option_list_iter = std::find(m_current_option_list.begin(), m_current_option_list.end(),
				current ? current->name() : "");
		m_current_option_list_slot_tag = slot.device().tag();
	}

	const auto begin = m_current_option_list.cbegin();
	const auto end = m_current_option_list.cend();
	if (step == step_t::NEXT)
	{
		if (m_current_option_list_iter == end || std::next(m_current_option_list_iter) == end)
			m_current_option_list_iter = begin;
		else
			++m_current_option_list_iter;
	}
	else
	{
		if (m_current_option_list_iter == end || m_current_option_list_iter == begin)
			m_current_option_list_iter = std::prev(end);
		else
			--m_current_option_list_iter;
	}
	set_slot_device(slot, *m_current_option_list_iter);
}

void menu_slot_devices::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	// Replaces the old configuration, so slot references taken from earlier rows are invalid from
	// here on.
	m_config = std::make_unique<machine_config>(machine().system(), machine().options());

	for (device_slot_interface &slot : slot_interface_enumerator(m_config->root_device()))
	{
		const bool selectable = slot.has_selectable_options();
		std::string subtext = "------";
		if (const device_slot_interface::slot_option *const option = get_current_option(slot))
			subtext = selectable ? std::string(option->name()) : util::string_format(util::lang_translate("%s [internal]"), option->name());
		item_append(slot_name(slot), std::move(subtext), selectable ? (ITEM_LEFT_ARROW | ITEM_RIGHT_ARROW) : ITEM_DISABLED, &slot);
	}
	item_append(ITEM_TYPE_SEPARATOR);
	item_append(util::lang_translate("Reset Machine"), 0, ITEMREF_SLOT_RESET);

	custombottom = ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void menu_slot_devices::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)top;
	(void)y1;
	if (!selectedref || selectedref == ITEMREF_SLOT_RESET)
		return;
	device_slot_interface &slot = *static_cast<device_slot_interface *>(selectedref);
	const device_slot_interface::slot_option *const option = get_current_option(slot);
	const std::string text = option ? std::string(option->devtype().fullname()) : std::string(util::lang_translate("[empty slot]"));
	const std::string *const lines = &text;
	draw_text_box(lines, lines + 1, x1, x2, y2 + ui().box_tb_border(), y2 + bottom, text_layout::JUSTIFY_CENTER,
			text_layout::WRAP_TRUNCATE, false, ui().colors().text_color(), ui().colors().background_color(), 1.0f);
}

void menu_slot_devices::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;
	if (ev->itemref == ITEMREF_SLOT_RESET)
	{
		if (ev->key == UI_SELECT)
			machine().schedule_hard_reset();
		return;
	}
	device_slot_interface &slot = *static_cast<device_slot_interface *>(ev->itemref);
	if (ev->key == UI_LEFT)
	{
		rotate_slot_device(slot, step_t::PREVIOUS);
	}
	else if (ev->key == UI_RIGHT)
	{
		rotate_slot_device(slot, step_t::NEXT);
	}
	else if (ev->key == UI_SELECT)
	{
		// An empty slot has no card to configure, so select does nothing there.
		if (const device_slot_interface::slot_option *const option = get_current_option(slot))
			stack_push<menu_device_config>(ui(), container(), slot, *option);
	}
}

} // namespace ui
