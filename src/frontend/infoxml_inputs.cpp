// The control summary, the DIP and configuration switches, the ports with
// their analog fields and the adjusters; and the renumbering of players
// across a system's devices.
#include "frontend/infoxml.h"

#include "emu/input/ioport.h"
#include "frontend/xml_listing.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <utility>

namespace {

using xml_listing::escaped;

// Turns the input ports of one system or device into XML: a control summary, the switches, the
// ports with their analog fields and the adjusters. The summary is a table of players by control
// kinds: output_input fills it from the fields, moves lone buttons to another control and hands
// each used cell to output_control. The order of the kinds matters there, because lone buttons go
// to the first used kind after the digital buttons. renumber_players changes the fields
// themselves, so it has to run before output_input to affect the player numbers written.
enum control_kind
{
	CTRL_DIGITAL_BUTTONS,
	CTRL_DIGITAL_JOYSTICK,
	CTRL_ANALOG_JOYSTICK,
	CTRL_ANALOG_LIGHTGUN,
	CTRL_ANALOG_DIAL,
	CTRL_ANALOG_POSITIONAL,
	CTRL_ANALOG_TRACKBALL,
	CTRL_ANALOG_MOUSE,
	CTRL_ANALOG_PADDLE,
	CTRL_ANALOG_PEDAL,
	CTRL_DIGITAL_KEYPAD,
	CTRL_DIGITAL_KEYBOARD,
	CTRL_DIGITAL_MAHJONG,
	CTRL_DIGITAL_HANAFUDA,
	CTRL_DIGITAL_GAMBLING,
	CTRL_COUNT
};

constexpr int CTRL_PLAYERS = 10;

// Indexed by control_kind, so a new kind needs its name at the same position. output_control
// compares against joy and stick, so renaming either of them changes which button number is
// written.
const char *const s_control_names[CTRL_COUNT] = {
	"only_buttons", "joy", "stick", "lightgun", "dial", "positional", "trackball", "mouse",
	"paddle", "pedal", "keypad", "keyboard", "mahjong", "hanafuda", "gambling"
};

enum { DIR_UP = 1, DIR_DOWN = 2, DIR_LEFT = 4, DIR_RIGHT = 8 };
// Indices into helper. output_control moves the used sets to the front, after which an index gives
// a position and no longer a side.
enum { STICK_MAIN, STICK_LEFT, STICK_RIGHT };

// One cell of the summary, for one player and one kind. A null type marks the cell as unused, and
// such cells are not written.
struct control_info
{
	const char *type = nullptr;
	int player = 0;
	int nbuttons = 0;
	int reqbuttons = 0;
	// The highest button number seen. It differs from nbuttons when a button repeats: fields for
	// buttons 1, 2 and 2 give nbuttons 3 and maxbuttons 2.
	int maxbuttons = 0;
	int ways = 0;
	bool analog = false;
	std::uint8_t helper[3] = { 0, 0, 0 };
	// Zero stands for no setting. The minimum and maximum are written as a pair once either is not
	// zero, so a range from 0 to 255 keeps its minimum.
	int min = 0;
	int max = 0;
	int sensitivity = 0;
	int keydelta = 0;
	bool reverse = false;
};

// the kind of an analog type, or -1
int analog_kind(std::uint32_t type)
{
	// Axes and variants fold into one kind, so X and Y of a trackball share one cell and become a
	// single control element.
	switch (type)
	{
	case IPT_AD_STICK_X: case IPT_AD_STICK_Y: case IPT_AD_STICK_Z: return CTRL_ANALOG_JOYSTICK;
	case IPT_PADDLE: case IPT_PADDLE_V: return CTRL_ANALOG_PADDLE;
	case IPT_PEDAL: case IPT_PEDAL2: case IPT_PEDAL3: return CTRL_ANALOG_PEDAL;
	case IPT_LIGHTGUN_X: case IPT_LIGHTGUN_Y: return CTRL_ANALOG_LIGHTGUN;
	case IPT_POSITIONAL: case IPT_POSITIONAL_V: return CTRL_ANALOG_POSITIONAL;
	case IPT_DIAL: case IPT_DIAL_V: return CTRL_ANALOG_DIAL;
	case IPT_TRACKBALL_X: case IPT_TRACKBALL_Y: return CTRL_ANALOG_TRACKBALL;
	case IPT_MOUSE_X: case IPT_MOUSE_Y: return CTRL_ANALOG_MOUSE;
	default: return -1;
	}
}

// the kind of a counted digital type, or -1
int keyed_kind(std::uint32_t type)
{
	if (type == IPT_KEYPAD)
		return CTRL_DIGITAL_KEYPAD;
	if (type == IPT_KEYBOARD)
		return CTRL_DIGITAL_KEYBOARD;
	// These bounds are plain type values, so a renumbering of the input types has to be carried
	// over here by hand. The ranges leave gaps: 110 returns -1, while 112 is hanafuda.
	if (type >= 81 && type <= 109)
		return CTRL_DIGITAL_MAHJONG;
	if (type >= 112 && type <= 121)
		return CTRL_DIGITAL_HANAFUDA;
	if (type >= 124 && type <= 148)
		return CTRL_DIGITAL_GAMBLING;
	return -1;
}

// Describes one stick by the sum of its DIR bits: up and down give 1 + 2 = 3 and so vertical2,
// left and right give 4 + 8 = 12 and so 2. The ways value matters only for three or four
// directions.
std::string ways_text(std::uint8_t set, int ways)
{
	switch (set & 0x0f)
	{
	case 1: case 2: case 4: case 8:
		return "1";
	case 3:
		return "vertical2";
	case 12:
		return "2";
	case 7: case 11: case 13: case 14:
		return (ways == 4) ? "3 (half4)" : "5 (half8)";
	case 15:
		return util::string_format("%d", ways ? ways : 8);
	case 5: case 6: case 9: case 10:
		return "strange2";
	default:
		return std::string();
	}
}

void output_control(std::ostream &out, control_info &control, int nplayer)
{
	const char *prefix = "";
	if (!control.analog)
	{
		// These swaps close gaps between the sets. With sets on the left and right only, main
		// takes the left one and the right one moves to left, so the control becomes doublejoy
		// with ways and ways2.
		if (!control.helper[STICK_LEFT])
			std::swap(control.helper[STICK_LEFT], control.helper[STICK_RIGHT]);
		if (!control.helper[STICK_MAIN])
		{
			std::swap(control.helper[STICK_MAIN], control.helper[STICK_LEFT]);
			std::swap(control.helper[STICK_LEFT], control.helper[STICK_RIGHT]);
		}
		const int sets = (control.helper[STICK_MAIN] ? 1 : 0) + (control.helper[STICK_LEFT] ? 1 : 0) + (control.helper[STICK_RIGHT] ? 1 : 0);
		prefix = (sets == 2) ? "double" : (sets == 3) ? "triple" : "";
	}

	util::stream_format(out, "\t\t\t<control type=\"%s%s\"", prefix, escaped(control.type));
	if (nplayer > 1)
		util::stream_format(out, " player=\"%d\"", control.player);
	if (control.nbuttons > 0)
	{
		// For joy and stick the highest button number is written, for other types the count.
		// Buttons 1, 2 and 2 give 2 for a joy but 3 for a paddle.
		const char *const highest = control.analog ? "stick" : "joy";
		util::stream_format(out, " buttons=\"%d\"", std::strcmp(control.type, highest) ? control.nbuttons : control.maxbuttons);
		if (control.reqbuttons < control.nbuttons)
			util::stream_format(out, " reqbuttons=\"%d\"", control.reqbuttons);
	}
	if (control.analog)
	{
		if (control.min || control.max)
			util::stream_format(out, " minimum=\"%d\" maximum=\"%d\"", control.min, control.max);
		if (control.sensitivity)
			util::stream_format(out, " sensitivity=\"%d\"", control.sensitivity);
		if (control.keydelta)
			util::stream_format(out, " keydelta=\"%d\"", control.keydelta);
		if (control.reverse)
			out << " reverse=\"yes\"";
	}
	else
	{
		static const char *const suffixes[3] = { "", "2", "3" };
		for (int stick = STICK_MAIN; stick <= STICK_RIGHT; stick++)
			if (control.helper[stick])
				util::stream_format(out, " ways%s=\"%s\"", suffixes[stick], ways_text(control.helper[stick], control.ways));
	}
	out << "/>\n";
}

const char *relation_text(ioport_condition::condition_t relation)
{
	switch (relation)
	{
	case ioport_condition::EQUALS: return "eq";
	case ioport_condition::NOTEQUALS: return "ne";
	case ioport_condition::GREATERTHAN: return "gt";
	case ioport_condition::NOTGREATERTHAN: return "le";
	case ioport_condition::LESSTHAN: return "lt";
	case ioport_condition::NOTLESSTHAN: return "ge";
	default: return "always";
	}
}

} // anonymous namespace

namespace infoxml {

// Shifts the players of each device by the number used by the devices before it. If the first
// device uses players 0 and 1, the offset becomes 2 and player 0 of the next device becomes 2. A
// second call on the same list would shift the fields again.
void renumber_players(device_t &root, ioport_list &portlist)
{
	int player_offset = 0;
	// Keyboards are numbered on their own, one step for each device that has one, so they take no
	// player numbers from the other controls.
	int keyboard_offset = 0;
	for (device_t &device : device_enumerator(root))
	{
		int players = 0;
		bool keyboard = false;
		for (auto &port : portlist)
		{
			if (port.second->device() != &device)
				continue;
			for (ioport_field &field : port.second->fields())
			{
				if (field.type() < IPT_START || field.type() > IPT_ANALOG_LAST)
					continue;
				if (field.type() == IPT_KEYBOARD)
				{
					field.set_player(std::uint8_t(field.player() + keyboard_offset));
					keyboard = true;
				}
				else
				{
					// The count has to be taken before set_player, since the shifted number would
					// make it too large.
					players = std::max(players, field.player() + 1);
					field.set_player(std::uint8_t(field.player() + player_offset));
				}
			}
		}
		player_offset += players;
		if (keyboard)
			keyboard_offset++;
	}
}

// Fills the table, merges lone buttons, then writes the cells by player and kind. The players
// attribute is the highest player index plus one over the fields of all types, so a single field
// for index 3 gives 4.
void output_input(std::ostream &out, const ioport_list &portlist)
{
	control_info controls[CTRL_PLAYERS][CTRL_COUNT];
	int nplayer = 0;
	int ncoin = 0;
	bool service = false;
	bool tilt = false;

	for (const auto &port : portlist)
	{
		// Kept from field to field and reset at the next port: a button goes to the control seen
		// before it in the same port, or to the lone button cell if there was none.
		int kind = CTRL_DIGITAL_BUTTONS;
		bool analog = false;
		for (const ioport_field &field : port.second->fields())
		{
			const std::uint32_t type = field.type();
			const int player = field.player();
			nplayer = std::max(nplayer, player + 1);
			// players 10 and up count, but have no row in the summary
			const bool summarised = player < CTRL_PLAYERS;
			const bool button = type >= IPT_BUTTON1 && type <= IPT_BUTTON16;

			if (type >= IPT_COIN1 && type <= IPT_COIN12)
			{
				ncoin = std::max(ncoin, int(type) - 16);
			}
			else if (type == IPT_SERVICE)
			{
				service = true;
			}
			else if (type == IPT_TILT)
			{
				tilt = true;
			}
			else if (type >= IPT_JOYSTICK_UP && type <= IPT_JOYSTICKLEFT_RIGHT)
			{
				kind = CTRL_DIGITAL_JOYSTICK;
				if (summarised)
				{
					control_info &control = controls[player][kind];
					control.type = s_control_names[kind];
					control.player = player + 1;
					control.ways = field.way();
					// The input types have to run up, down, left, right in groups of four for
					// this: a right type has offset 3 and sets bit 8, which is DIR_RIGHT. The
					// stick is then told from the type's range.
					const std::uint32_t offset = (type - IPT_JOYSTICK_UP) % 4;
					const int stick = (type <= IPT_JOYSTICK_RIGHT) ? STICK_MAIN : (type <= IPT_JOYSTICKRIGHT_RIGHT) ? STICK_RIGHT : STICK_LEFT;
					control.helper[stick] |= std::uint8_t(1U << offset);
				}
			}
			else if (analog_kind(type) >= 0)
			{
				kind = analog_kind(type);
				analog = true;
				if (summarised)
				{
					control_info &control = controls[player][kind];
					control.type = s_control_names[kind];
					control.player = player + 1;
					control.analog = true;
				}
			}
			else if (button)
			{
				analog = false;
				if (summarised)
				{
					control_info &control = controls[player][kind];
					// The control seen before may belong to another player, so this player's cell
					// can still be empty. It takes the lone button name until a field of that kind
					// sets the proper one.
					if (!control.type)
					{
						control.type = s_control_names[CTRL_DIGITAL_BUTTONS];
						control.player = player + 1;
						control.analog = false;
					}
					control.maxbuttons = std::max(control.maxbuttons, int(type - IPT_BUTTON1 + 1));
					control.nbuttons++;
					if (!field.optional())
						control.reqbuttons++;
				}
			}
			else if (keyed_kind(type) >= 0)
			{
				kind = keyed_kind(type);
				if (summarised)
				{
					control_info &control = controls[player][kind];
					control.type = s_control_names[kind];
					control.player = player + 1;
					control.nbuttons++;
					if (!field.optional())
						control.reqbuttons++;
				}
			}

			// fields after an analog one lend it their settings
			if (!button && analog && summarised)
			{
				control_info &control = controls[player][kind];
				// Zero values are skipped and clear nothing; of several fields for one control,
				// the last with a value wins.
				if (field.minval())
					control.min = int(field.minval());
				if (field.maxval())
					control.max = int(field.maxval());
				if (field.sensitivity())
					control.sensitivity = field.sensitivity();
				if (field.delta())
					control.keydelta = field.delta();
				if (field.analog_reverse())
					control.reverse = true;
			}
		}
	}

	// lone buttons belong to the player's first control
	for (auto &player : controls)
	{
		control_info &buttons = player[CTRL_DIGITAL_BUTTONS];
		if (!buttons.type)
			continue;
		// A player with a joy without buttons and three lone ones gets a joy with 3. If no other
		// control is in use, the cell stays and is written as only_buttons.
		for (int kind = CTRL_DIGITAL_JOYSTICK; kind < CTRL_COUNT; kind++)
		{
			if (!player[kind].type)
				continue;
			player[kind].nbuttons += buttons.nbuttons;
			player[kind].reqbuttons += buttons.reqbuttons;
			player[kind].maxbuttons = std::max(player[kind].maxbuttons, buttons.maxbuttons);
			// Resetting the cell makes its type null, which keeps the moved buttons from being
			// written twice.
			buttons = control_info();
			break;
		}
	}

	util::stream_format(out, "\t\t<input players=\"%d\"", nplayer);
	if (ncoin)
		util::stream_format(out, " coins=\"%d\"", ncoin);
	if (service)
		out << " service=\"yes\"";
	if (tilt)
		out << " tilt=\"yes\"";
	out << ">\n";
	for (auto &player : controls)
		for (control_info &control : player)
			if (control.type)
				output_control(out, control, nplayer);
	out << "\t\t</input>\n";
}

void output_ioport_condition(std::ostream &out, const ioport_condition &condition, unsigned indent)
{
	for (unsigned i = 0; i < indent; i++)
		out << '\t';
	util::stream_format(out, "<condition tag=\"%s\" mask=\"%u\" relation=\"%s\" value=\"%u\"/>\n",
			escaped(condition.tag()), condition.mask(), relation_text(condition.condition()), condition.value());
}

// Writes the fields of exactly one type. The caller picks the element names to go with it, so DIP
// switches and configuration settings share this code.
void output_switches(std::ostream &out, const ioport_list &portlist, std::string_view root_tag, std::uint32_t type,
		const char *outertag, const char *loctag, const char *innertag)
{
	for (const auto &port : portlist)
	{
		const std::string tag = relative_tag(port.second->tag(), root_tag);
		for (const ioport_field &field : port.second->fields())
		{
			if (field.type() != type)
				continue;
			util::stream_format(out, "\t\t<%s name=\"%s\" tag=\"%s\" mask=\"%u\">\n",
					outertag, escaped(field.specific_name()), escaped(tag.c_str()), field.mask());
			if (!field.condition().none())
				output_ioport_condition(out, field.condition(), 3);
			for (const ioport_diplocation &location : field.diplocations())
			{
				util::stream_format(out, "\t\t\t<%s name=\"%s\" number=\"%u\"", loctag, escaped(location.name()), unsigned(location.number()));
				if (location.inverted())
					out << " inverted=\"yes\"";
				out << "/>\n";
			}
			for (const ioport_setting &setting : field.settings())
			{
				util::stream_format(out, "\t\t\t<%s name=\"%s\" value=\"%u\"", innertag, escaped(setting.name()), setting.value());
				// Compared by value, so each setting that has the default value gets the mark.
				if (setting.value() == field.defvalue())
					out << " default=\"yes\"";
				if (setting.condition().none())
				{
					out << "/>\n";
				}
				else
				{
					out << ">\n";
					output_ioport_condition(out, setting.condition(), 4);
					util::stream_format(out, "\t\t\t</%s>\n", innertag);
				}
			}
			util::stream_format(out, "\t\t</%s>\n", outertag);
		}
	}
}

// Each port gets an element, even without analog fields, and its tag is written in full, not
// relative to a root tag.
void output_ports(std::ostream &out, const ioport_list &portlist)
{
	for (const auto &port : portlist)
	{
		util::stream_format(out, "\t\t<port tag=\"%s\">\n", escaped(port.second->tag().c_str()));
		for (const ioport_field &field : port.second->fields())
			if (field.type() > IPT_ANALOG_FIRST && field.type() <= IPT_ANALOG_LAST)
				util::stream_format(out, "\t\t\t<analog mask=\"%u\"/>\n", field.mask());
		out << "\t\t</port>\n";
	}
}

void output_adjusters(std::ostream &out, const ioport_list &portlist)
{
	for (const auto &port : portlist)
		for (const ioport_field &field : port.second->fields())
			if (field.type() == IPT_ADJUSTER)
				util::stream_format(out, "\t\t<adjuster name=\"%s\" default=\"%d\"/>\n", escaped(field.specific_name()), int(field.defvalue()));
}

} // namespace infoxml
