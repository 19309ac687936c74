// The "input" section of the configuration files: the user's bindings and
// field settings, code remapping and controller numbering.
#include "emu/input/ioport.h"

#include "emu/input/input.h"
#include "emu/input/natkeyboard.h"
#include "emu/machine/config.h"
#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/media/slot_interface.h"
#include "util/corestr.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Indexed by input_seq_type. token_to_seq_type reads these words and both save methods write them,
// so a changed word no longer matches bindings already on disk.
const char *const seqtypestrings[] = { "standard", "increment", "decrement" };

bool is_analog_type(int type) noexcept
{
	return type >= int(IPT_ANALOG_FIRST) && type <= int(IPT_ANALOG_LAST);
}

// "TYPE_OTHER(%d,%d)" without sscanf's overflow
bool parse_type_other(const char *string, int &type, int &player)
{
	// Each number is read from at most nine characters, so it fits an int. "TYPE_OTHER(12,1)"
	// gives t = 12, p = 1 and tail = ')'; without the closing bracket the scan or the tail test
	// fails and the caller's variables stay untouched.
	int t = 0, p = 0;
	char tail = 0;
	if (std::sscanf(string, "TYPE_OTHER(%9d,%9d%c", &t, &p, &tail) != 3 || tail != ')')
		return false;
	type = t;
	player = p;
	return true;
}

} // anonymous namespace


// Turns the "type" attribute back into a type and player. The numeric form is tried first, then
// the tokens of the type list; with no match the result is IPT_UNKNOWN and player 0.
ioport_type ioport_manager::token_to_input_type(const char *string, int &player) const
{
	int type = 0;
	if (parse_type_other(string, type, player))
		return ioport_type(type);

	for (const input_type_entry &entry : m_typelist)
	{
		if (entry.token() && !std::strcmp(entry.token(), string))
		{
			player = entry.player();
			return entry.type();
		}
	}
	player = 0;
	return IPT_UNKNOWN;
}

// Case does not matter here. -1 stands for an unknown word, and callers must test for it before
// using the result as an index.
int ioport_manager::token_to_seq_type(const char *string)
{
	for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
		if (!core_stricmp(string, seqtypestrings[kind]))
			return kind;
	return -1;
}

// Counterpart of token_to_input_type. A type without an entry or token is written by number, so
// type 12 for player 1 becomes "TYPE_OTHER(12,1)" and parses back to the same pair.
std::string ioport_manager::input_type_to_token(ioport_type type, int player) const
{
	const input_type_entry *const entry = type_entry(type, player);
	if (entry && entry->token())
		return entry->token();
	return util::string_format("TYPE_OTHER(%d,%d)", int(type), player);
}

bool ioport_manager::save_this_input_field_type(ioport_type type) noexcept
{
	return type < IPT_UNUSED || type > 4;
}

// Tells whether a sequence from a file may replace the current one. The invalid-code marker means
// no, an empty sequence means yes because the user chose "NONE", and any other must have something
// left after seq_clean.
bool ioport_manager::seq_accepted(const input_seq &seq)
{
	if (seq[0] == input_code())
		return false;
	if (seq.length() == 0)
		return true;
	return machine().input().seq_clean(seq).length() != 0;
}


//**************************************************************************
//  loading
//**************************************************************************

void ioport_manager::load_config(config_type cfg_type, config_level cfg_level, const util::xml::data_node *parentnode)
{
	if (cfg_type == config_type::FINAL)
	{
		// The flag must be set before frame_update, which reads each port: ioport_port::read
		// throws while reading is not yet allowed. This comes before the null test, so it happens
		// even when the configuration holds no input section.
		m_safe_to_read = true;
		frame_update();
	}
	if (!parentnode)
		return;

	if (cfg_type == config_type::CONTROLLER)
	{
		// Remapping edits the type list before the port elements are handled, so a binding spelled
		// out in the same file is stored as written and not remapped.
		load_remap_table(*parentnode);

		std::map<std::string, std::string> deviceid_map;
		for (const util::xml::data_node *mapdevice = parentnode->get_child("mapdevice"); mapdevice; mapdevice = mapdevice->get_next_sibling("mapdevice"))
		{
			const char *const devicename = mapdevice->get_attribute_string("device", nullptr);
			const char *const controllername = mapdevice->get_attribute_string("controller", nullptr);
			// emplace keeps the first controller given for a device; later duplicates are ignored.
			if (devicename && controllername)
				deviceid_map.emplace(devicename, controllername);
		}
		if (!deviceid_map.empty())
			machine().input().map_device_to_controller(deviceid_map);
	}

	for (const util::xml::data_node *portnode = parentnode->get_child("port"); portnode; portnode = portnode->get_next_sibling("port"))
	{
		int player = 0;
		const ioport_type type = token_to_input_type(portnode->get_attribute_string("type", ""), player);

		// an invalid first code marks a kind that was not given
		newseq_array newseqs;
		for (newseq_item &item : newseqs)
		{
			item.seq = input_seq{ input_code() };
			item.text = "";
		}

		for (const util::xml::data_node *seqnode = portnode->get_child("newseq"); seqnode; seqnode = seqnode->get_next_sibling("newseq"))
		{
			const int kind = token_to_seq_type(seqnode->get_attribute_string("type", ""));
			const char *const text = seqnode->get_value();
			// An unknown kind or empty text leaves the marker in place, so the binding in force is
			// kept.
			if (kind < 0 || !text || !*text)
				continue;
			// "NONE" is a deliberate empty binding, which differs from an element that is absent.
			if (!std::strcmp(text, "NONE"))
				newseqs[kind].seq.reset();
			else
				machine().input().seq_from_tokens(newseqs[kind].seq, text);
			// The text is kept so that saving can write it back word for word. For a controller
			// file it stays empty, which keeps the controller's bindings out of the user's saved
			// settings.
			if (cfg_type != config_type::CONTROLLER)
				newseqs[kind].text = text;
		}

		// System elements address one field of one port. A controller file above the default level
		// may do so too, while everything else changes a type for the whole machine.
		if (cfg_type == config_type::SYSTEM)
			load_system_config(*portnode, type, player, newseqs);
		else if (cfg_type == config_type::CONTROLLER && cfg_level != config_level::DEFAULT)
			load_controller_config(*portnode, type, player, newseqs);
		else
			load_default_config(type, player, newseqs);
	}

	// the controller file's mapping becomes the baseline
	if (cfg_type == config_type::CONTROLLER)
	{
		// set_type_seq returns to defseq when a default is asked for, so "default" now means the
		// controller's layout, remaps included. User bindings loaded before this point would be
		// taken into the baseline as well.
		for (input_type_entry &entry : m_typelist)
			for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
				entry.defseq(input_seq_type(kind)) = entry.seq(input_seq_type(kind));
	}

	if (cfg_type == config_type::SYSTEM)
		load_keyboards(*parentnode);
}

// Rules run one after another in document order over the whole type list. With A to B followed by
// B to C, a type bound to A therefore ends on C.
void ioport_manager::load_remap_table(const util::xml::data_node &parentnode)
{
	std::vector<std::pair<input_code, input_code>> remaps;
	for (const util::xml::data_node *remapnode = parentnode.get_child("remap"); remapnode; remapnode = remapnode->get_next_sibling("remap"))
	{
		const char *const origtext = remapnode->get_attribute_string("origcode", nullptr);
		const char *const newtext = remapnode->get_attribute_string("newcode", nullptr);
		if (!origtext || !newtext)
			continue;
		const input_code origcode = machine().input().code_from_token(origtext);
		const input_code newcode = machine().input().code_from_token(newtext);
		// A rule counts only if both tokens resolve to a valid code; otherwise a good binding
		// could be swapped for an invalid one.
		if (origcode != input_code() && newcode != input_code())
			remaps.emplace_back(origcode, newcode);
	}

	for (const auto &remap : remaps)
		for (input_type_entry &entry : m_typelist)
			entry.replace_code(remap.first, remap.second);
}

// Changes the first type entry with this type and player. An element that matches no entry has no
// effect.
void ioport_manager::load_default_config(int type, int player, const newseq_array &newseqs)
{
	for (input_type_entry &entry : m_typelist)
	{
		if (int(entry.type()) != type || entry.player() != player)
			continue;
		for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
		{
			if (seq_accepted(newseqs[kind].seq))
				entry.set_seq(input_seq_type(kind), newseqs[kind].seq);
			// The text is stored even when the sequence was rejected. A binding that cannot be
			// used now is thus saved again and not lost.
			entry.set_cfg(input_seq_type(kind), newseqs[kind].text);
		}
		return;
	}
}

namespace {

// the first field of the element's type, player, mask and default
ioport_field *find_config_field(ioport_port &port, int type, int player, port_value_t mask, port_value_t defvalue)
{
	// Defaults are compared only inside the mask. With mask 0x10, a field default of 0xff matches
	// a stored 0x10, which is the masked form that save_game_inputs writes.
	for (ioport_field &field : port.fields())
		if (int(field.type()) == type && field.player() == player && field.mask() == mask && (field.defvalue() & mask) == (defvalue & mask))
			return &field;
	return nullptr;
}

} // anonymous namespace

void ioport_manager::load_controller_config(const util::xml::data_node &portnode, int type, int player, const newseq_array &newseqs)
{
	const char *const tag = portnode.get_attribute_string("tag", nullptr);
	if (!tag)
	{
		// Without a tag the element speaks for the type as a whole, not for a single field.
		load_default_config(type, player, newseqs);
		return;
	}

	ioport_port *const port = this->port(tag);
	const port_value_t mask = port_value_t(portnode.get_attribute_int("mask", 0));
	const port_value_t defvalue = port_value_t(portnode.get_attribute_int("defvalue", 0));
	if (!port || !mask)
		return;
	ioport_field *const field = find_config_field(*port, type, player, mask, defvalue);
	if (!field || !field->live())
		return;

	for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
	{
		if (seq_accepted(newseqs[kind].seq))
		{
			// Both the live sequence and the field's default are set, so the controller's binding
			// becomes what the field falls back to. The live cfg text is left alone, so this does
			// not count as a user change when saving.
			field->live()->seq[kind] = newseqs[kind].seq;
			field->set_defseq(input_seq_type(kind), newseqs[kind].seq);
		}
	}

	if (!is_analog_type(type))
	{
		const char *const toggle = portnode.get_attribute_string("toggle", "");
		if (!std::strcmp(toggle, "yes"))
		{
			// The live state and the field's flag move together, since save_game_inputs compares
			// live->toggle with field.toggle() to find user changes.
			field->live()->toggle = true;
			field->add_flags(ioport_field::FIELD_FLAG_TOGGLE);
		}
		else if (!std::strcmp(toggle, "no"))
		{
			field->live()->toggle = false;
			field->clear_flags(ioport_field::FIELD_FLAG_TOGGLE);
		}
	}
}

// Applies the user's settings to a single field. Tag and mask are required; type, player, mask and
// default must then all match, so settings for a field that has since been redefined are ignored.
void ioport_manager::load_system_config(const util::xml::data_node &portnode, int type, int player, const newseq_array &newseqs)
{
	const char *const tag = portnode.get_attribute_string("tag", nullptr);
	const port_value_t mask = port_value_t(portnode.get_attribute_int("mask", 0));
	const port_value_t defvalue = port_value_t(portnode.get_attribute_int("defvalue", 0));
	if (!tag || !mask)
		return;

	ioport_port *const port = this->port(tag);
	if (!port)
	{
		// The port may belong to a card that is absent only in this run, so the element is offered
		// for keeping and not simply dropped.
		preserve_card_port(portnode, tag);
		return;
	}

	ioport_field *const field = find_config_field(*port, type, player, mask, defvalue);
	if (!field || !field->live())
		return;

	ioport_field_live &live = *field->live();
	for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
	{
		if (seq_accepted(newseqs[kind].seq))
			live.seq[kind] = newseqs[kind].seq;
		// As with types, the text is kept whether or not the sequence could be used.
		live.cfg[kind] = newseqs[kind].text;
	}

	if (live.analog)
	{
		analog_field &analog = *live.analog;
		// save_game_inputs writes only attributes that differ from the field, so a missing one
		// means the field's own setting.
		analog.set_delta(std::int32_t(portnode.get_attribute_int("keydelta", field->delta())));
		analog.set_centerdelta(std::int32_t(portnode.get_attribute_int("centerdelta", field->centerdelta())));
		// a zero sensitivity is not taken: the scaling divides by it
		analog.set_sensitivity(std::int32_t(portnode.get_attribute_int("sensitivity", field->sensitivity())));
		const char *const reverse = portnode.get_attribute_string("reverse", "");
		if (!std::strcmp(reverse, "yes"))
			analog.set_reverse(true);
		else if (!std::strcmp(reverse, "no"))
			analog.set_reverse(false);
	}
	else
	{
		// The raw number is stored here. update_defvalue and the saving code apply the field's
		// mask when they use it.
		live.value = port_value_t(portnode.get_attribute_int("value", field->defvalue()));
		const char *const toggle = portnode.get_attribute_string("toggle", "");
		if (!std::strcmp(toggle, "yes"))
			live.toggle = true;
		else if (!std::strcmp(toggle, "no"))
			live.toggle = false;
	}
}

// A port of a slot card that is not inserted this time keeps its settings
// for the next run that has the card.
void ioport_manager::preserve_card_port(const util::xml::data_node &portnode, const char *tag)
{
	// Cut the port name off to get the device: ":slot:card:PORT" becomes ":slot:card". A tag with
	// no colon, or only a leading one as in ":PORT", names no card and is left.
	std::string devtag(tag);
	std::string::size_type colon = devtag.rfind(':');
	if (colon == std::string::npos || colon == 0)
		return;
	devtag.resize(colon);

	device_t &root = machine().root_device();
	// If the device exists, only the port is gone, so there is no absent card to keep settings
	// for.
	if (root.subdevice(devtag))
		return;

	std::string child;
	device_t *found = nullptr;
	// Climb until an existing device is found; child is then the topmost missing part. For
	// ":slot:card:sub" with only ":slot" present, the first step tries ":slot:card", the second
	// finds ":slot" and leaves child as "card".
	while (!found)
	{
		colon = devtag.rfind(':');
		if (colon == std::string::npos || colon == 0)
			return;
		child = devtag.substr(colon + 1);
		devtag.resize(colon);
		found = root.subdevice(devtag);
	}

	device_slot_interface *slot = nullptr;
	// The settings are kept only if the device found is a slot that offers an option named like
	// the missing child.
	if (!found->interface(slot) || !slot->option(child.c_str()))
		return;

	// The holding document is made on first need, so its absence tells save_game_inputs that there
	// is nothing to add.
	if (!m_deselected_card_config)
	{
		m_deselected_card_config = util::xml::file::create();
		if (!m_deselected_card_config)
			return;
	}
	portnode.copy_into(*m_deselected_card_config);
}

// Restores which keyboards are enabled, then covers keyboards that were added or removed since the
// file was written. The aim of the second part is that a machine whose enabled keyboard has gone
// is not left without one.
void ioport_manager::load_keyboards(const util::xml::data_node &parentnode)
{
	natural_keyboard &natkeyboard = machine().natkeyboard();
	std::vector<bool> named(natkeyboard.keyboard_count(), false);
	bool any_named = false;
	bool enabled_missing = false;
	bool keyboard_enabled = false;

	for (const util::xml::data_node *kbdnode = parentnode.get_child("keyboard"); kbdnode; kbdnode = kbdnode->get_next_sibling("keyboard"))
	{
		const char *const tag = kbdnode->get_attribute_string("tag", nullptr);
		const long long enabled = kbdnode->get_attribute_int("enabled", -1);
		// A missing "enabled" attribute reads as -1 and the element is ignored.
		if (!tag || enabled < 0)
			continue;

		bool found = false;
		for (std::size_t i = 0; i < natkeyboard.keyboard_count(); ++i)
		{
			if (!std::strcmp(natkeyboard.keyboard_device(i).tag(), tag))
			{
				found = true;
				named[i] = true;
				any_named = true;
				natkeyboard.set_keyboard_enabled(i, enabled != 0);
				// Only devices that report being real keyboards count here; enabling another kind
				// of device does not satisfy the search for a keyboard.
				if (enabled && natkeyboard.keyboard_is_keyboard(i))
					keyboard_enabled = true;
				break;
			}
		}
		if (!found && enabled)
			enabled_missing = true;
	}

	// If the file names none of the present devices, their current states stand.
	if (!any_named)
		return;

	for (std::size_t i = 0; i < natkeyboard.keyboard_count(); ++i)
	{
		if (!natkeyboard.keyboard_is_keyboard(i))
			continue;
		// The file enabled a device that is not here and no present keyboard is on, so the first
		// keyboard takes over, even if the file had it disabled.
		if (enabled_missing && !keyboard_enabled)
		{
			natkeyboard.set_keyboard_enabled(i, true);
			keyboard_enabled = true;
		}
		else if (!named[i])
		{
			// A keyboard the file does not know is enabled only if none is on yet. With K0 saved
			// as enabled and K1 new, K1 is switched off; with K0 saved as disabled and nothing
			// missing, K1 is switched on.
			natkeyboard.set_keyboard_enabled(i, !keyboard_enabled);
			keyboard_enabled = true;
		}
	}
}


//**************************************************************************
//  saving
//**************************************************************************

void ioport_manager::save_config(config_type cfg_type, util::xml::data_node *parentnode)
{
	if (!parentnode)
		return;
	// Other configuration types write nothing, so controller files are input only.
	if (cfg_type == config_type::SYSTEM)
		save_game_inputs(*parentnode);
	else if (cfg_type == config_type::DEFAULT)
		save_default_inputs(*parentnode);
}

void ioport_manager::save_default_inputs(util::xml::data_node &parentnode)
{
	for (const input_type_entry &entry : m_typelist)
	{
		if (!save_this_input_field_type(entry.type()))
			continue;
		// Only types with stored text are written. The rest follow the defaults at the next start.
		if (entry.cfg(SEQ_TYPE_STANDARD).empty() && entry.cfg(SEQ_TYPE_INCREMENT).empty() && entry.cfg(SEQ_TYPE_DECREMENT).empty())
			continue;

		util::xml::data_node *const portnode = parentnode.add_child("port", nullptr);
		if (!portnode)
			continue;
		portnode->set_attribute("type", input_type_to_token(entry.type(), entry.player()).c_str());
		for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
		{
			const std::string &text = entry.cfg(input_seq_type(kind));
			if (text.empty())
				continue;
			util::xml::data_node *const seqnode = portnode->add_child("newseq", text.c_str());
			if (seqnode)
				seqnode->set_attribute("type", seqtypestrings[kind]);
		}
	}
}

// Writes all keyboard states, then just the fields that differ from their definition, then the
// elements held for absent cards.
void ioport_manager::save_game_inputs(util::xml::data_node &parentnode)
{
	natural_keyboard &natkeyboard = machine().natkeyboard();
	for (std::size_t i = 0; i < natkeyboard.keyboard_count(); ++i)
	{
		util::xml::data_node *const kbdnode = parentnode.add_child("keyboard", nullptr);
		if (kbdnode)
		{
			kbdnode->set_attribute("tag", natkeyboard.keyboard_device(i).tag());
			kbdnode->set_attribute_int("enabled", natkeyboard.keyboard_enabled(i) ? 1 : 0);
		}
	}

	for (auto &entry : m_portlist)
	{
		for (ioport_field &field : entry.second->fields())
		{
			const ioport_field_live *const live = field.live();
			if (!live || !save_this_input_field_type(field.type()))
				continue;

			bool changed = !live->cfg[0].empty() || !live->cfg[1].empty() || !live->cfg[2].empty();
			const analog_field *const analog = live->analog;
			if (analog)
			{
				changed |= analog->delta() != field.delta() || analog->centerdelta() != field.centerdelta()
						|| analog->sensitivity() != field.sensitivity() || analog->reverse() != field.analog_reverse();
			}
			else
			{
				// Bits outside the mask belong to other fields and must not count. With mask 0x03,
				// default 0xff and value 0xfe, the difference is 0x01, so the field is written,
				// with "value" 0x02.
				changed |= ((live->value ^ field.defvalue()) & field.mask()) != 0 || live->toggle != field.toggle();
			}
			if (!changed)
				continue;

			util::xml::data_node *const portnode = parentnode.add_child("port", nullptr);
			if (!portnode)
				continue;
			// Tag, type, mask and masked default form the key by which load_system_config finds
			// the field again; all must be written even if only one setting changed.
			portnode->set_attribute("tag", entry.second->tag().c_str());
			portnode->set_attribute("type", input_type_to_token(field.type(), field.player()).c_str());
			portnode->set_attribute_int("mask", field.mask());
			portnode->set_attribute_int("defvalue", field.defvalue() & field.mask());
			for (int kind = 0; kind < SEQ_TYPE_TOTAL; ++kind)
			{
				if (live->cfg[kind].empty())
					continue;
				util::xml::data_node *const seqnode = portnode->add_child("newseq", live->cfg[kind].c_str());
				if (seqnode)
					seqnode->set_attribute("type", seqtypestrings[kind]);
			}

			if (analog)
			{
				if (analog->delta() != field.delta())
					portnode->set_attribute_int("keydelta", analog->delta());
				if (analog->centerdelta() != field.centerdelta())
					portnode->set_attribute_int("centerdelta", analog->centerdelta());
				if (analog->sensitivity() != field.sensitivity())
					portnode->set_attribute_int("sensitivity", analog->sensitivity());
				if (analog->reverse() != field.analog_reverse())
					portnode->set_attribute("reverse", analog->reverse() ? "yes" : "no");
			}
			else
			{
				if (((live->value ^ field.defvalue()) & field.mask()) != 0)
					portnode->set_attribute_int("value", live->value & field.mask());
				if (live->toggle != field.toggle())
					portnode->set_attribute("toggle", live->toggle ? "yes" : "no");
			}
		}
	}

	// Hand back the elements held by preserve_card_port; otherwise one run without the card would
	// erase its settings.
	if (m_deselected_card_config)
		for (const util::xml::data_node *node = m_deselected_card_config->get_first_child(); node; node = node->get_next_sibling())
			node->copy_into(parentnode);
}
