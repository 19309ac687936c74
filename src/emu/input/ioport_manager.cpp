// The input port manager: builds the machine's ports and the type table at
// start and turns host input into port values once per emulated frame.
#include "emu/input/ioport.h"

#include "emu/emu_exception.h"
#include "emu/input/input.h"
#include "emu/input/inputdev.h"
#include "emu/machine/bookkeeping.h"
#include "emu/machine/config.h"
#include "emu/machine/device.h"
#include "emu/machine/device_delegate.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/media/fileio.h"
#include "emu/uimain.h"
#include "host/services/osdepend.h"
#include "util/files/streams.h"
#include "util/xml.h"

#include <algorithm>
#include <cstring>

namespace {

// Players are counted from 0, so 0 to 9 have a place in the type lookup table.
constexpr int MAX_PLAYERS = 10;

// has_ui() is tested first so that ui() is not called on a machine without one.
bool menu_active(running_machine &machine)
{
	return machine.has_ui() && machine.ui().is_menu_active();
}

} // anonymous namespace


//**************************************************************************
//  ioport_manager
//**************************************************************************

ioport_manager::ioport_manager(running_machine &machine) :
	m_machine(machine),
	m_last_frame_time(attotime::zero)
{
}

// members go in the order the machine needs: saved card ports, streams,
// files, sticks, types and last the ports
ioport_manager::~ioport_manager() = default;

// The order matters: the type table must exist before type_group is asked, player numbers are
// settled before live state is built, and ports are complete before load_config can be called to
// look them up. The base time from playback_init is returned.
std::time_t ioport_manager::initialize()
{
	machine().add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(&ioport_manager::exit, this));
	machine().add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(&ioport_manager::frame_update_callback, this));

	init_port_types();

	// construction errors are the validity checker's to report
	std::vector<device_t *> devices;
	for (device_t &device : device_enumerator(machine().root_device()))
	{
		std::string errors;
		m_portlist.append(device, errors);
		devices.push_back(&device);
	}

	// the second device with player-1 controllers gets the next players
	int player_offset = 0;
	for (device_t *device : devices)
	{
		int players = 0;
		for (auto &port : m_portlist)
		{
			if (port.second->device() != device)
				continue;
			for (ioport_field &field : port.second->fields())
			{
				// The group is looked up with the device's own player number, before the offset is
				// added. Types outside the player groups keep their number.
				const ioport_group group = type_group(field.type(), field.player());
				if (group >= IPG_PLAYER1 && group <= IPG_PLAYER10)
				{
					// Count with the old number, then shift. If the first device uses players 0
					// and 1, the offset becomes 2 and player 0 of the second device becomes player
					// 2.
					players = std::max(players, field.player() + 1);
					field.set_player(std::uint8_t(field.player() + player_offset));
				}
			}
		}
		player_offset += players;
	}

	for (auto &port : m_portlist)
		port.second->init_live_state(this);

	init_autoselect_devices(IPT_AD_STICK_X, IPT_AD_STICK_Y, IPT_AD_STICK_Z, "adstick_device");
	init_autoselect_devices(IPT_PADDLE, IPT_PADDLE_V, IPT_INVALID, "paddle_device");
	init_autoselect_devices(IPT_PEDAL, IPT_PEDAL2, IPT_PEDAL3, "pedal_device");
	init_autoselect_devices(IPT_LIGHTGUN_X, IPT_LIGHTGUN_Y, IPT_INVALID, "lightgun_device");
	init_autoselect_devices(IPT_POSITIONAL, IPT_POSITIONAL_V, IPT_INVALID, "positional_device");
	init_autoselect_devices(IPT_DIAL, IPT_DIAL_V, IPT_INVALID, "dial_device");
	init_autoselect_devices(IPT_TRACKBALL_X, IPT_TRACKBALL_Y, IPT_INVALID, "trackball_device");
	init_autoselect_devices(IPT_MOUSE_X, IPT_MOUSE_Y, IPT_INVALID, "mouse_device");

	// a rotated 4-way stick wants the diagonal map
	const char *const joymap = machine().options().value("joystick_map");
	// Only an unset, empty or "auto" option allows the automatic choice; a map given by the user
	// is left alone.
	if (!joymap || !*joymap || !std::strcmp(joymap, "auto"))
	{
		for (auto &port : m_portlist)
		{
			for (ioport_field &field : port.second->fields())
			{
				if (field.live() && field.live()->joystick && field.rotated())
				{
					auto &joyclass = static_cast<input_class_joystick &>(machine().input().device_class(DEVICE_CLASS_JOYSTICK));
					joyclass.set_global_joystick_map(input_class_joystick::map_4way_diagonal);
					break;
				}
			}
		}
	}

	// The delegates are registered once ports and live state exist, as both callbacks walk them.
	machine().configuration().config_register("input",
			configuration_manager::load_delegate(&ioport_manager::load_config, this),
			configuration_manager::save_delegate(&ioport_manager::save_config, this));

	const std::time_t basetime = playback_init();
	record_init();
	return basetime;
}

void ioport_manager::init_port_types()
{
	// The lookup table stores addresses of list entries, so it is filled only after the core types
	// and the host's changes are in. Adding or removing entries later could leave those pointers
	// dangling.
	m_typelist.clear();
	emplace_core_types(m_typelist);
	if (machine().manager())
		machine().osd().customize_input_type_list(m_typelist);

	for (auto &row : m_type_to_entry)
		row.fill(nullptr);
	for (input_type_entry &entry : m_typelist)
	{
		// Done after the host has customized the list, so the starting sequences come from the
		// final defaults.
		entry.restore_default_seq();
		if (entry.type() < IPT_COUNT && entry.player() < MAX_PLAYERS)
			m_type_to_entry[entry.type()][entry.player()] = &entry;
	}
}

// Enables one input device class if the machine has a field of the given types. An unset, empty or
// "none" option changes nothing, and a class that is already on needs no search.
void ioport_manager::init_autoselect_devices(ioport_type type1, ioport_type type2, ioport_type type3, const char *option)
{
	const char *const stemp = machine().options().value(option);
	if (!stemp || !*stemp || !std::strcmp(stemp, "none"))
		return;

	static const input_device_class classes[] = { DEVICE_CLASS_KEYBOARD, DEVICE_CLASS_MOUSE, DEVICE_CLASS_LIGHTGUN, DEVICE_CLASS_JOYSTICK };
	// The keyboard class is the fallback when the option matches no class name.
	input_class *autoenable = &machine().input().device_class(DEVICE_CLASS_KEYBOARD);
	for (input_device_class devclass : classes)
	{
		input_class &candidate = machine().input().device_class(devclass);
		if (!std::strcmp(stemp, candidate.name()))
		{
			autoenable = &candidate;
			break;
		}
	}
	if (autoenable->enabled())
		return;

	for (auto &port : m_portlist)
	{
		for (ioport_field &field : port.second->fields())
		{
			const ioport_type type = field.type();
			// A type argument of zero is an unused place and matches no field.
			if ((type1 && type == type1) || (type2 && type == type2) || (type3 && type == type3))
			{
				autoenable->enable();
				break;
			}
		}
	}
}

void ioport_manager::exit()
{
	playback_end();
	record_end();
}

void ioport_manager::frame_update_callback()
{
	// Pausing stops only the per-frame callback; load_config calls frame_update directly and is
	// not held back by it.
	if (!machine().paused())
		frame_update();
}

// Brings all ports up to date for one frame: time, sticks, defaults, then port by port. Later
// steps use the results of earlier ones, so the order must be kept.
void ioport_manager::frame_update()
{
	const attotime curtime = machine().scheduler().time();

	playback_frame(curtime);
	record_frame(curtime);

	// Time since the last update in nanoseconds, taken before m_last_frame_time is overwritten.
	m_last_delta_nsec = (curtime - m_last_frame_time).as_attoseconds() / ATTOSECONDS_PER_NANOSECOND;
	m_last_frame_time = curtime;

	input_manager &input = machine().input();
	// Sticks go first because ioport_field::frame_update checks directions against their current
	// state.
	for (digital_joystick &joystick : m_joystick_list)
		joystick.frame_update(input);

	// two passes, so that conditions see the first pass's values
	for (auto &port : m_portlist)
		port.second->update_defvalue(true);
	for (auto &port : m_portlist)
		port.second->update_defvalue(false);

	for (auto &port : m_portlist)
	{
		ioport_port &p = *port.second;
		p.frame_update();

		// Both calls sit after the port has gathered this frame's input and before its value is
		// read below, so the callbacks see the port as playback leaves it.
		playback_port(p);
		record_port(p);

		// fields that are not outputs hear of the value they read
		const port_value_t newvalue = p.read();
		// Output fields are left out because ioport_port::write drives them from the emulated
		// side.
		for (dynamic_field &dynfield : p.live().writelist)
			if (dynfield.field().type() != IPT_OUTPUT)
				dynfield.write(newvalue);
	}
}

const input_type_entry *ioport_manager::type_entry(ioport_type type, int player) const noexcept
{
	// Null is returned for numbers out of range as well as for pairs without an entry, so callers
	// need just one test.
	if (type >= IPT_COUNT || player < 0 || player >= MAX_PLAYERS)
		return nullptr;
	return m_type_to_entry[type][player];
}

std::string ioport_manager::type_name(ioport_type type, std::uint8_t player) const
{
	const input_type_entry *const entry = type_entry(type, player);
	if (entry)
	{
		std::string name = entry->name();
		if (!name.empty())
			return name;
	}
	return "???";
}

ioport_group ioport_manager::type_group(ioport_type type, int player) const noexcept
{
	const input_type_entry *const entry = type_entry(type, player);
	return entry ? entry->group() : IPG_INVALID;
}

const input_seq &ioport_manager::type_seq(ioport_type type, int player, input_seq_type kind) const noexcept
{
	const input_type_entry *const entry = type_entry(type, player);
	// Returns a reference, so the fallback is the shared empty sequence and not a temporary.
	return entry ? entry->seq(kind) : input_seq::empty_seq;
}

void ioport_manager::set_type_seq(ioport_type type, int player, input_seq_type kind, const input_seq &seq)
{
	if (type >= IPT_COUNT || player < 0 || player >= MAX_PLAYERS)
		return;
	input_type_entry *const entry = m_type_to_entry[type][player];
	if (!entry)
		return;

	// A default request restores the baseline and clears the text, so nothing is saved for this
	// kind. An empty sequence is stored as "NONE" instead, which keeps the removal of a binding
	// across runs.
	if (seq.is_default())
	{
		entry->set_seq(kind, entry->defseq(kind));
		entry->set_cfg(kind, "");
	}
	else
	{
		entry->set_seq(kind, seq);
		entry->set_cfg(kind, seq.length() ? machine().input().seq_to_tokens(seq) : "NONE");
	}
}

bool ioport_manager::type_pressed(ioport_type type, int player)
{
	return machine().input().seq_pressed(type_seq(type, player));
}

bool ioport_manager::type_class_present(ioport_type_class inclass) const
{
	for (const auto &port : m_portlist)
		for (const ioport_field &field : port.second->fields())
			if (field.type_class() == inclass)
				return true;
	return false;
}

// Gives the highest player number plus one, not the number of different players: fields for
// players 0 and 2 give 3.
int ioport_manager::count_players() const noexcept
{
	int maxplayer = 0;
	for (const auto &port : m_portlist)
	{
		for (const ioport_field &field : port.second->fields())
		{
			const ioport_group group = type_group(field.type(), field.player());
			if (group >= IPG_PLAYER1 && group <= IPG_PLAYER10)
				maxplayer = std::max(maxplayer, field.player() + 1);
		}
	}
	return maxplayer;
}

// Finds the stick or creates it on first request, so fields asking for the same player and number
// share one object.
digital_joystick &ioport_manager::digjoystick(int player, int number)
{
	for (digital_joystick &joystick : m_joystick_list)
		if (joystick.player() == player && joystick.number() == number)
			return joystick;
	return m_joystick_list.emplace_back(player, number);
}


//**************************************************************************
//  ports and fields while the machine runs
//**************************************************************************

port_value_t ioport_port::read()
{
	// Reading is allowed once load_config has handled the FINAL step. A port without an owner
	// skips the check.
	if (m_owner && !m_owner->safe_to_read())
		throw emu_fatalerror("Input ports cannot be read at init time!");

	// The digital bits say "active", whatever the wiring. With digital 0x01 and a default of 0xff,
	// the exclusive-or gives 0xfe, an active-low press.
	port_value_t result = m_live->digital;
	for (dynamic_field &dynfield : m_live->readlist)
		dynfield.read(result);

	// digital and callback bits are active against the default
	result ^= m_live->defvalue;

	// Analog fields come after the inversion so that it does not alter their values.
	for (auto &analog : m_live->analoglist)
		analog->read(result);
	return result;
}

void ioport_port::write(port_value_t data, port_value_t mem_mask)
{
	// Only bits in mem_mask change: old 0xab with data 0xcd and mask 0x0f gives 0xad. Each output
	// field then gets the value relative to its default, so an active-low output reports 1 when
	// driven low.
	m_live->outputvalue = (m_live->outputvalue & ~mem_mask) | (data & mem_mask);
	for (dynamic_field &dynfield : m_live->writelist)
		if (dynfield.field().type() == IPT_OUTPUT)
			dynfield.write(m_live->outputvalue ^ dynfield.field().defvalue());
}

// Collects the default bits of the enabled fields. The flush pass starts from zero, so a field
// that has become disabled leaves no old bits behind; the second pass overwrites in place.
void ioport_port::update_defvalue(bool flush)
{
	if (flush)
		m_live->defvalue = 0;
	for (ioport_field &field : m_fieldlist)
		if (field.live() && field.enabled())
			m_live->defvalue = (m_live->defvalue & ~field.mask()) | (field.live()->value & field.mask());
}

void ioport_port::frame_update()
{
	// Fields only ever set bits, so last frame's must be cleared first.
	m_live->digital = 0;
	for (ioport_field &field : m_fieldlist)
		if (field.live())
			field.frame_update(m_live->digital);
}

void dynamic_field::read(port_value_t &result)
{
	if (!m_field->enabled())
		return;
	const port_value_t newval = (*m_field->read_delegate())();
	m_oldval = newval;
	// The callback returns a value aligned to bit 0. With m_shift 4 and mask 0x30, a result of 2
	// is placed as 0x20, and bits beyond the mask are cut off.
	result = (result & ~m_field->mask()) | ((newval << m_shift) & m_field->mask());
}

void dynamic_field::write(port_value_t value)
{
	if (!m_field->enabled())
		return;
	const port_value_t newval = (value & m_field->mask()) >> m_shift;
	// The callback runs only when the field's own bits change, and m_oldval is updated after it so
	// that it receives both the old and the new value.
	if (newval != m_oldval)
	{
		(*m_field->write_delegate())(*m_field, m_field->write_param(), m_oldval, newval);
		m_oldval = newval;
	}
}

// For a digital field any nonzero value means pressed, and it stays so until set again; analog
// fields take the number itself.
void ioport_field::set_value(port_value_t value)
{
	if (m_live && m_live->analog)
		m_live->analog->set_value(std::int32_t(value));
	else
		m_digital_value = value != 0;
}

void ioport_field::frame_update(port_value_t &digital)
{
	if (!enabled())
		return;

	// a hand-made port's fields have no machine to ask
	ioport_manager *const manager = port().manager();
	if (!manager)
		return;
	running_machine &machine = manager->machine();
	// Analog fields are handled before the menu test, so they are updated even while a menu is
	// open.
	if (m_live->analog)
	{
		m_live->analog->frame_update(machine);
		return;
	}

	// With a menu open the field adds no bits, and its edge and impulse state stand still until
	// the menu closes.
	if (menu_active(machine))
		return;

	// Lockout shuts out the host's input but still lets through a value given by set_value.
	if (m_live->lockout)
	{
		if (m_digital_value)
			digital |= m_mask;
		return;
	}

	bool curstate = m_digital_value || machine.input().seq_pressed(seq(SEQ_TYPE_STANDARD));
	// Impulses and toggles act on the moment of pressing, so the last state is kept to tell a new
	// press from a held one.
	const bool changed = curstate != m_live->last;
	m_live->last = curstate;

	const bool is_coin = m_type >= IPT_COIN1 && m_type <= IPT_COIN12;
	const int coin_impulse = machine.options().coin_impulse();
	std::uint8_t effective_impulse = m_impulse;
	// A negative option turns impulses off for all fields, zero keeps each field's own length, and
	// a positive one replaces it for coins and for fields that have one. With 3, a coin field
	// without an impulse gets 3 frames.
	if (coin_impulse < 0)
		effective_impulse = 0;
	else if (coin_impulse > 0 && (m_impulse != 0 || is_coin))
		effective_impulse = std::uint8_t(coin_impulse);

	if (changed && curstate)
	{
		if (effective_impulse && m_live->impulse == 0)
			m_live->impulse = effective_impulse;

		if (m_live->toggle)
		{
			// The changed value reaches the port through update_defvalue, which has already run
			// for this frame, so the port shows it from the next one.
			if (m_settinglist.empty())
				m_live->value ^= m_mask;
			else
				select_next_setting();
		}
	}

	if (effective_impulse)
	{
		// From here the counter decides, not the key. An impulse of 3 is active for this frame and
		// the next two, however long the key is held, and a press during that time does not
		// restart it.
		curstate = m_live->impulse != 0;
		if (m_live->impulse)
			m_live->impulse--;
	}

	// a toggle's state lives in its value, which the default carries
	if (m_live->toggle)
		curstate = false;

	if (curstate && !m_digital_value && m_live->joystick && m_way != 16 && !machine.options().joystick_contradictory())
	{
		// The stick has the final say on a direction: the press stands only if bit joydir is set,
		// so joydir 2 tests 0x04. Values from set_value and 16-way fields skip this filter.
		const std::uint8_t mask = (m_way == 4) ? m_live->joystick->current4way() : m_live->joystick->current();
		if (!(mask & (1 << m_live->joydir)))
			curstate = false;
	}

	if (!curstate)
		return;

	// Lockouts are numbered from zero, so IPT_COIN3 asks for index 2. If the coin_lockout option
	// is on the coin is swallowed; if it is off the coin still counts, and verbose mode only adds
	// a message.
	if (is_coin && machine.bookkeeping().coin_lockout_get_state(m_type - IPT_COIN1))
	{
		const bool verbose = machine.options().int_value("verbose") != 0;
		if (machine.options().int_value("coin_lockout"))
		{
			if (verbose && machine.has_ui())
				machine.ui().popup_time_string(3, util::string_format("Coinlock disabled %s.", name()));
			return;
		}
		if (verbose && machine.has_ui())
			machine.ui().popup_time_string(3, util::string_format("Coinlock disabled, but broken through %s.", name()));
	}

	digital |= m_mask;
}

float ioport_field::crosshair_read() const
{
	// Without an analog part the crosshair stays at the stored fixed position.
	if (!m_live || !m_live->analog)
		return m_crosshair_value;

	float value = m_live->analog->crosshair_read();
	// A negative scale mirrors the axis: 0.25 with scale -1 becomes 0.75. The offset is added
	// after scaling, and the optional mapping function sees the finished value.
	if (m_crosshair_scale < 0)
		value = -(1.0f - value) * m_crosshair_scale;
	else
		value *= m_crosshair_scale;
	value += m_crosshair_offset;
	if (m_crossmap && !m_crossmap->isnull())
		value = (*m_crossmap)(value);
	return value;
}
