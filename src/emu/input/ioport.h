// Input ports: the configuration-time model of a device's ports, fields,
// settings, conditions and DIP switch locations, the configurer that input
// port constructors drive, and the default strings they name.
#ifndef KIRO_EMU_INPUT_IOPORT_H
#define KIRO_EMU_INPUT_IOPORT_H

#include "emu/input/input.h"
#include "emu/machine/attotime.h"

#include <cstdint>
#include <ctime>
#include <array>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class analog_field;
class device_t;
class digital_joystick;
class ioport_field;
class ioport_manager;
class ioport_port;
class emu_file;
class input_type_entry;
namespace util { class read_stream; class write_stream; }
class running_machine;
namespace util { namespace xml { class data_node; class file; } }
enum class config_type : int;
enum class config_level : int;

namespace emu { template <typename Signature> class device_delegate; }

using port_value_t = std::uint32_t;
using ioport_value = port_value_t;

// Callbacks of a field, bound to a device when the live state is made (the
// macros that build them need emu/machine/device_delegate.h): one supplies the
// field's bits, the other hears of changes with (field, parameter, old
// value, new value); the crosshair mapper remaps an aiming position.
using ioport_field_read_delegate = emu::device_delegate<port_value_t ()>;
using ioport_field_write_delegate = emu::device_delegate<void (ioport_field &, std::uint32_t, port_value_t, port_value_t)>;
using ioport_field_crossmap_delegate = emu::device_delegate<float (float)>;

// Input-port default overrides a slot option attaches to a card device: rows
// of port tag (relative to the device), mask and default value, ended by a
// row without tag.
struct input_defaults_table
{
	const char *tag;
	port_value_t mask;
	port_value_t defvalue;
};

// Input types; the numbers are those of the default input type table.
enum ioport_type : std::uint32_t
{
	IPT_INVALID = 0,
	IPT_UNUSED = 1,
	IPT_UNKNOWN = 3,
	IPT_DIPSWITCH = 5,
	IPT_CONFIG = 6,

	IPT_START1 = 7, IPT_START2, IPT_START3, IPT_START4, IPT_START5, IPT_START6, IPT_START7, IPT_START8,
	IPT_COIN1 = 17, IPT_COIN2, IPT_COIN3, IPT_COIN4, IPT_COIN5, IPT_COIN6,
	IPT_COIN7, IPT_COIN8, IPT_COIN9, IPT_COIN10, IPT_COIN11, IPT_COIN12,
	IPT_BILL1 = 29,
	IPT_SERVICE1 = 30, IPT_SERVICE2, IPT_SERVICE3, IPT_SERVICE4,
	IPT_TILT1 = 34, IPT_TILT2, IPT_TILT3, IPT_TILT4,
	IPT_POWER_ON = 38, IPT_POWER_OFF, IPT_SERVICE, IPT_TILT, IPT_INTERLOCK, IPT_MEMORY_RESET, IPT_VOLUME_UP, IPT_VOLUME_DOWN,
	IPT_START = 46,
	IPT_SELECT = 47,
	IPT_KEYPAD = 48,
	IPT_KEYBOARD = 49,

	IPT_DIGITAL_JOYSTICK_FIRST = 50,
	IPT_JOYSTICK_UP = 51, IPT_JOYSTICK_DOWN, IPT_JOYSTICK_LEFT, IPT_JOYSTICK_RIGHT,
	IPT_JOYSTICKRIGHT_UP, IPT_JOYSTICKRIGHT_DOWN, IPT_JOYSTICKRIGHT_LEFT, IPT_JOYSTICKRIGHT_RIGHT,
	IPT_JOYSTICKLEFT_UP, IPT_JOYSTICKLEFT_DOWN, IPT_JOYSTICKLEFT_LEFT, IPT_JOYSTICKLEFT_RIGHT,
	IPT_DIGITAL_JOYSTICK_LAST = 63,

	IPT_BUTTON1 = 64, IPT_BUTTON2, IPT_BUTTON3, IPT_BUTTON4, IPT_BUTTON5, IPT_BUTTON6, IPT_BUTTON7, IPT_BUTTON8,
	IPT_BUTTON9, IPT_BUTTON10, IPT_BUTTON11, IPT_BUTTON12, IPT_BUTTON13, IPT_BUTTON14, IPT_BUTTON15, IPT_BUTTON16,

	// analog types: absolute, then positional, then relative
	IPT_ANALOG_FIRST = 151,
	IPT_AD_STICK_X = 152, IPT_AD_STICK_Y, IPT_AD_STICK_Z, IPT_PADDLE, IPT_PADDLE_V,
	IPT_PEDAL, IPT_PEDAL2, IPT_PEDAL3, IPT_LIGHTGUN_X, IPT_LIGHTGUN_Y,
	IPT_POSITIONAL = 162, IPT_POSITIONAL_V = 163,
	IPT_ANALOG_RELATIVE_FIRST = 164,
	IPT_DIAL = 165, IPT_DIAL_V, IPT_TRACKBALL_X, IPT_TRACKBALL_Y, IPT_MOUSE_X, IPT_MOUSE_Y,
	IPT_ANALOG_LAST = 170,

	IPT_ADJUSTER = 172,
	IPT_UI_FIRST = 174,
	IPT_UI_LAST = 224,
	IPT_OSD_1 = 225,
	IPT_OSD_16 = 240,
	IPT_OTHER = 242,
	IPT_SPECIAL = 243,
	IPT_OUTPUT = 245,
	IPT_COUNT = 246
};

enum ioport_group : std::uint32_t
{
	IPG_UI = 0,
	IPG_PLAYER1, IPG_PLAYER2, IPG_PLAYER3, IPG_PLAYER4, IPG_PLAYER5,
	IPG_PLAYER6, IPG_PLAYER7, IPG_PLAYER8, IPG_PLAYER9, IPG_PLAYER10,
	IPG_OTHER,
	IPG_TOTAL_GROUPS,
	IPG_INVALID
};

// How a field is shown to the user.
enum ioport_type_class : int
{
	INPUT_CLASS_INTERNAL = 0,
	INPUT_CLASS_KEYBOARD,
	INPUT_CLASS_CONTROLLER,
	INPUT_CLASS_CONFIG,
	INPUT_CLASS_DIPSWITCH,
	INPUT_CLASS_MISC
};

// Kinds of a field's or type's sequence.
enum input_seq_type : int
{
	SEQ_TYPE_STANDARD = 0,
	SEQ_TYPE_INCREMENT,
	SEQ_TYPE_DECREMENT,
	SEQ_TYPE_TOTAL
};

// Tokens of the default strings; DEF_STR(Off) names the text of token 1.
enum : std::uint32_t
{
	INPUT_STRING_Off = 1,
	INPUT_STRING_On,
	INPUT_STRING_No,
	INPUT_STRING_Yes,
	INPUT_STRING_Lives,
	INPUT_STRING_Bonus_Life,
	INPUT_STRING_Difficulty,
	INPUT_STRING_Demo_Sounds,
	INPUT_STRING_Coinage,
	INPUT_STRING_Coin_A,
	INPUT_STRING_Coin_B,
	INPUT_STRING_9C_1C,
	INPUT_STRING_8C_1C,
	INPUT_STRING_7C_1C,
	INPUT_STRING_6C_1C,
	INPUT_STRING_5C_1C,
	INPUT_STRING_4C_1C,
	INPUT_STRING_3C_1C,
	INPUT_STRING_8C_3C,
	INPUT_STRING_4C_2C,
	INPUT_STRING_5C_2C,
	INPUT_STRING_2C_1C,
	INPUT_STRING_5C_3C,
	INPUT_STRING_3C_2C,
	INPUT_STRING_4C_3C,
	INPUT_STRING_4C_4C,
	INPUT_STRING_3C_3C,
	INPUT_STRING_2C_2C,
	INPUT_STRING_1C_1C,
	INPUT_STRING_3C_5C,
	INPUT_STRING_4C_5C,
	INPUT_STRING_3C_4C,
	INPUT_STRING_2C_3C,
	INPUT_STRING_4C_7C,
	INPUT_STRING_2C_4C,
	INPUT_STRING_1C_2C,
	INPUT_STRING_2C_5C,
	INPUT_STRING_2C_6C,
	INPUT_STRING_1C_3C,
	INPUT_STRING_2C_7C,
	INPUT_STRING_2C_8C,
	INPUT_STRING_1C_4C,
	INPUT_STRING_1C_5C,
	INPUT_STRING_1C_6C,
	INPUT_STRING_1C_7C,
	INPUT_STRING_1C_8C,
	INPUT_STRING_1C_9C,
	INPUT_STRING_Free_Play,
	INPUT_STRING_Cabinet,
	INPUT_STRING_Upright,
	INPUT_STRING_Cocktail,
	INPUT_STRING_Flip_Screen,
	INPUT_STRING_Service_Mode,
	INPUT_STRING_Pause,
	INPUT_STRING_Test,
	INPUT_STRING_Tilt,
	INPUT_STRING_Version,
	INPUT_STRING_Region,
	INPUT_STRING_International,
	INPUT_STRING_Japan,
	INPUT_STRING_USA,
	INPUT_STRING_Europe,
	INPUT_STRING_Asia,
	INPUT_STRING_China,
	INPUT_STRING_Hong_Kong,
	INPUT_STRING_Korea,
	INPUT_STRING_Southeast_Asia,
	INPUT_STRING_Taiwan,
	INPUT_STRING_World,
	INPUT_STRING_Language,
	INPUT_STRING_English,
	INPUT_STRING_Japanese,
	INPUT_STRING_Chinese,
	INPUT_STRING_French,
	INPUT_STRING_German,
	INPUT_STRING_Italian,
	INPUT_STRING_Korean,
	INPUT_STRING_Spanish,
	INPUT_STRING_Very_Easy,
	INPUT_STRING_Easiest,
	INPUT_STRING_Easier,
	INPUT_STRING_Easy,
	INPUT_STRING_Medium_Easy,
	INPUT_STRING_Normal,
	INPUT_STRING_Medium,
	INPUT_STRING_Medium_Hard,
	INPUT_STRING_Hard,
	INPUT_STRING_Harder,
	INPUT_STRING_Hardest,
	INPUT_STRING_Very_Hard,
	INPUT_STRING_Medium_Difficult,
	INPUT_STRING_Difficult,
	INPUT_STRING_Very_Difficult,
	INPUT_STRING_Very_Low,
	INPUT_STRING_Low,
	INPUT_STRING_High,
	INPUT_STRING_Higher,
	INPUT_STRING_Highest,
	INPUT_STRING_Very_High,
	INPUT_STRING_Players,
	INPUT_STRING_Controls,
	INPUT_STRING_Dual,
	INPUT_STRING_Single,
	INPUT_STRING_Game_Time,
	INPUT_STRING_Continue_Price,
	INPUT_STRING_Controller,
	INPUT_STRING_Light_Gun,
	INPUT_STRING_Joystick,
	INPUT_STRING_Trackball,
	INPUT_STRING_Continues,
	INPUT_STRING_Allow_Continue,
	INPUT_STRING_Level_Select,
	INPUT_STRING_Infinite,
	INPUT_STRING_Stereo,
	INPUT_STRING_Mono,
	INPUT_STRING_Unused,
	INPUT_STRING_Unknown,
	INPUT_STRING_Standard,
	INPUT_STRING_Reverse,
	INPUT_STRING_Alternate,
	INPUT_STRING_None,

	INPUT_STRING_COUNT = INPUT_STRING_None
};

// Which screen axis an aiming field drives.
enum crosshair_axis_t : std::uint32_t
{
	CROSSHAIR_AXIS_NONE = 0,
	CROSSHAIR_AXIS_X,
	CROSSHAIR_AXIS_Y
};


// A test on another port's bits that decides whether a field or setting
// exists. The tag is relative to the field's device.
class ioport_condition
{
public:
	enum condition_t : std::uint32_t
	{
		ALWAYS = 0,
		EQUALS,
		NOTEQUALS,
		GREATERTHAN,
		NOTGREATERTHAN,
		LESSTHAN,
		NOTLESSTHAN
	};

	ioport_condition() noexcept = default;
	ioport_condition(condition_t condition, const char *tag, port_value_t mask, port_value_t value) noexcept :
		m_condition(condition), m_tag(tag), m_mask(mask), m_value(value)
	{
	}

	condition_t condition() const noexcept { return m_condition; }
	const char *tag() const noexcept { return m_tag; }
	port_value_t mask() const noexcept { return m_mask; }
	port_value_t value() const noexcept { return m_value; }
	bool none() const noexcept { return m_condition == ALWAYS; }
	ioport_port *port() const noexcept { return m_port; }

	// Equal kind, mask and value, and tags of equal text (two absent tags
	// are equal); the resolved port is not compared.
	bool operator==(const ioport_condition &rhs) const noexcept;

	bool eval() const;

	// the port the tag names relative to the device, or none
	void initialize(device_t &device);

	void set(condition_t condition, const char *tag, port_value_t mask, port_value_t value) noexcept
	{
		m_condition = condition;
		m_tag = tag;
		m_mask = mask;
		m_value = value;
		m_port = nullptr;
	}
	void reset() noexcept { set(ALWAYS, nullptr, 0, 0); }

private:
	condition_t m_condition = ALWAYS;
	const char *m_tag = nullptr;
	ioport_port *m_port = nullptr;
	port_value_t m_mask = 0;
	port_value_t m_value = 0;
};


// One selectable value of a DIP switch or configuration field.
class ioport_setting
{
public:
	ioport_setting(ioport_field &field, port_value_t value, const char *name) noexcept :
		m_field(&field), m_value(value), m_name(name)
	{
	}

	ioport_field &field() const noexcept { return *m_field; }
	port_value_t value() const noexcept { return m_value; }
	const char *name() const noexcept { return m_name; }
	ioport_condition &condition() noexcept { return m_condition; }
	const ioport_condition &condition() const noexcept { return m_condition; }
	bool enabled() const { return m_condition.eval(); }

private:
	ioport_field *m_field;
	port_value_t m_value;
	const char *m_name;
	ioport_condition m_condition;
};


// The physical switch behind one bit of a DIP switch field.
class ioport_diplocation
{
public:
	ioport_diplocation(const char *name, std::uint8_t number, bool invert) :
		m_name(name ? name : ""), m_number(number), m_invert(invert)
	{
	}

	const char *name() const noexcept { return m_name.c_str(); }
	std::uint8_t number() const noexcept { return m_number; }
	bool inverted() const noexcept { return m_invert; }

private:
	std::string m_name;
	std::uint8_t m_number;
	bool m_invert;
};


// A group of bits of a port with one input type.
struct ioport_field_live;

class ioport_field
{
public:
	static constexpr std::uint32_t FIELD_FLAG_OPTIONAL = 0x01;
	static constexpr std::uint32_t FIELD_FLAG_COCKTAIL = 0x02;
	static constexpr std::uint32_t FIELD_FLAG_TOGGLE = 0x04;
	static constexpr std::uint32_t FIELD_FLAG_ROTATED = 0x08;
	static constexpr std::uint32_t ANALOG_FLAG_REVERSE = 0x10;
	static constexpr std::uint32_t ANALOG_FLAG_RESET = 0x20;
	static constexpr std::uint32_t ANALOG_FLAG_WRAPS = 0x40;
	static constexpr std::uint32_t ANALOG_FLAG_INVERT = 0x80;

	ioport_field(ioport_port &port, ioport_type type, port_value_t defvalue, port_value_t mask, const char *name = nullptr);
	~ioport_field();
	ioport_field(const ioport_field &) = delete;
	ioport_field &operator=(const ioport_field &) = delete;

	ioport_port &port() const noexcept { return *m_port; }
	device_t *device() const noexcept;
	int modcount() const noexcept { return m_modcount; }
	std::vector<ioport_setting> &settings() noexcept { return m_settinglist; }
	const std::vector<ioport_setting> &settings() const noexcept { return m_settinglist; }
	const std::vector<ioport_diplocation> &diplocations() const noexcept { return m_diploclist; }

	port_value_t mask() const noexcept { return m_mask; }
	port_value_t defvalue() const noexcept { return m_defvalue; }
	ioport_condition &condition() noexcept { return m_condition; }
	const ioport_condition &condition() const noexcept { return m_condition; }
	ioport_type type() const noexcept { return m_type; }
	std::uint8_t player() const noexcept { return m_player; }
	std::uint32_t flags() const noexcept { return m_flags; }
	// the field's own name, or none
	const char *specific_name() const noexcept { return m_name; }

	bool optional() const noexcept { return m_flags & FIELD_FLAG_OPTIONAL; }
	bool cocktail() const noexcept { return m_flags & FIELD_FLAG_COCKTAIL; }
	bool toggle() const noexcept { return m_flags & FIELD_FLAG_TOGGLE; }
	bool rotated() const noexcept { return m_flags & FIELD_FLAG_ROTATED; }
	bool analog_reverse() const noexcept { return m_flags & ANALOG_FLAG_REVERSE; }
	bool analog_reset() const noexcept { return m_flags & ANALOG_FLAG_RESET; }
	bool analog_wraps() const noexcept { return m_flags & ANALOG_FLAG_WRAPS; }
	bool analog_invert() const noexcept { return m_flags & ANALOG_FLAG_INVERT; }

	std::uint8_t impulse() const noexcept { return m_impulse; }
	std::uint8_t way() const noexcept { return m_way; }
	port_value_t minval() const noexcept { return m_min; }
	port_value_t maxval() const noexcept { return m_max; }
	std::int32_t sensitivity() const noexcept { return m_sensitivity; }
	std::int32_t delta() const noexcept { return m_delta; }
	std::int32_t centerdelta() const noexcept { return m_centerdelta; }
	crosshair_axis_t crosshair_axis() const noexcept { return m_crosshair_axis; }
	float crosshair_scale() const noexcept { return m_crosshair_scale; }
	float crosshair_offset() const noexcept { return m_crosshair_offset; }
	float crosshair_altaxis() const noexcept { return m_crosshair_altaxis; }
	std::uint16_t full_turn_count() const noexcept { return m_full_turn_count; }
	const port_value_t *remap_table() const noexcept { return m_remap_table; }

	bool is_analog() const noexcept { return m_type >= IPT_ANALOG_FIRST && m_type <= IPT_ANALOG_LAST; }
	bool is_digital_joystick() const noexcept { return m_type > IPT_DIGITAL_JOYSTICK_FIRST && m_type < IPT_DIGITAL_JOYSTICK_LAST; }

	// The characters a key posts in one shift state (0 to 3): the main one
	// and its alternative; empty when the slot is. Another state is fatal.
	std::vector<char32_t> keyboard_codes(int which) const;
	// the name of the key of a shift state
	std::string key_name(int which) const;
	char32_t character(int which, int alternative) const noexcept
	{
		return (which >= 0 && which < 4 && alternative >= 0 && alternative < 2) ? m_chars[which][alternative] : 0;
	}

	// The field's own default binding of a kind; one starting with the
	// default marker stands for the type's sequence.
	const input_seq &own_seq(input_seq_type kind) const noexcept { return m_seq[kind]; }
	// the default binding resolved against the type's current sequence
	const input_seq &defseq(input_seq_type kind = SEQ_TYPE_STANDARD) const noexcept;
	void set_defseq(input_seq_type kind, const input_seq &seq) noexcept { m_seq[kind] = seq; }
	// the binding in force
	const input_seq &seq(input_seq_type kind = SEQ_TYPE_STANDARD) const noexcept;

	// the display name, the class and the current setting's name
	std::string name() const;
	ioport_type_class type_class() const noexcept;
	const char *setting_name() const;
	bool has_previous_setting() const;
	void select_previous_setting();
	bool has_next_setting() const;
	void select_next_setting();

	// what menus may change on a field
	struct user_settings
	{
		port_value_t value = 0;
		input_seq seq[SEQ_TYPE_TOTAL];
		std::string cfg[SEQ_TYPE_TOTAL];
		std::int32_t sensitivity = 0;
		std::int32_t delta = 0;
		std::int32_t centerdelta = 0;
		bool reverse = false;
		bool toggle = false;
	};
	void get_user_settings(user_settings &settings) const;
	void set_user_settings(const user_settings &settings);

	// a value set from outside: analog fields take it as a program value,
	// others as pressed (non-zero) or released
	void set_value(port_value_t value);
	bool digital_value() const noexcept { return m_digital_value; }
	// one frame of a field: its bits go into the port's digital value
	void frame_update(port_value_t &digital);
	// adds an alternative (the first replaces the default marker)
	ioport_field &add_code(input_seq_type kind, input_code code) noexcept { m_seq[kind] |= code; return *this; }

	// the live state, none before init_live_state
	ioport_field_live *live() const noexcept { return m_live.get(); }
	// Binds the callbacks, makes the live state and resolves the conditions.
	void init_live_state(analog_field *analog);

	// the callbacks, none when unset
	ioport_field_read_delegate *read_delegate() const noexcept { return m_read.get(); }
	ioport_field_write_delegate *write_delegate() const noexcept { return m_write.get(); }
	ioport_field_crossmap_delegate *crosshair_mapper() const noexcept { return m_crossmap.get(); }
	std::uint32_t write_param() const noexcept { return m_write_param; }
	bool has_dynamic_read() const noexcept;
	bool has_dynamic_write() const noexcept;

	// whether the field's condition holds
	bool enabled() const { return m_condition.eval(); }
	// The aiming position, 0.0 to 1.0 across the screen; a field without
	// analog part gives the value handed to set_crosshair_value.
	float crosshair_read() const;

	// Fills the DIP locations from a text such as "SW1:1,2,!3"; problems go
	// to the error text.
	void expand_diplocation(const char *location, std::string &errorbuf);

	// attribute setters (the configurer's and hand-made ports')
	ioport_field &set_name(const char *name) noexcept { m_name = name; return *this; }
	ioport_field &set_player(std::uint8_t player) noexcept { m_player = player; return *this; }
	ioport_field &add_flags(std::uint32_t flags) noexcept { m_flags |= flags; return *this; }
	ioport_field &clear_flags(std::uint32_t flags) noexcept { m_flags &= ~flags; return *this; }
	ioport_field &set_impulse(std::uint8_t impulse) noexcept { m_impulse = impulse; return *this; }
	ioport_field &set_way(std::uint8_t way) noexcept { m_way = way; return *this; }
	ioport_field &set_min_max(port_value_t minval, port_value_t maxval) noexcept { m_min = minval; m_max = maxval; return *this; }
	ioport_field &set_sensitivity(std::int32_t sensitivity) noexcept { m_sensitivity = sensitivity; return *this; }
	ioport_field &set_delta(std::int32_t delta) noexcept { m_delta = delta; return *this; }
	ioport_field &set_centerdelta(std::int32_t delta) noexcept { m_centerdelta = delta; return *this; }
	ioport_field &set_crosshair(crosshair_axis_t axis, float scale = 1.0f, float offset = 0.0f, float altaxis = 0.0f) noexcept
	{
		m_crosshair_axis = axis;
		m_crosshair_scale = scale;
		m_crosshair_offset = offset;
		m_crosshair_altaxis = altaxis;
		return *this;
	}
	ioport_field &set_full_turn_count(std::uint16_t count) noexcept { m_full_turn_count = count; return *this; }
	ioport_field &set_remap_table(const port_value_t *table) noexcept { m_remap_table = table; return *this; }
	ioport_field &set_condition(ioport_condition::condition_t condition, const char *tag, port_value_t mask, port_value_t value) noexcept
	{
		m_condition.set(condition, tag, mask, value);
		return *this;
	}
	ioport_field &set_crosshair_value(float value) noexcept { m_crosshair_value = value; return *this; }
	ioport_field &set_dynamic_read(const ioport_field_read_delegate &delegate);
	ioport_field &set_dynamic_write(const ioport_field_write_delegate &delegate, std::uint32_t param = 0);
	ioport_field &set_crossmapper(const ioport_field_crossmap_delegate &delegate);
	// stores a character in the first free shift slot; false when all four are taken
	bool add_char(std::initializer_list<char32_t> chars) noexcept;

private:
	ioport_port *m_port;
	int m_modcount;
	std::vector<ioport_setting> m_settinglist;
	std::vector<ioport_diplocation> m_diploclist;
	port_value_t m_mask;
	port_value_t m_defvalue;
	ioport_condition m_condition;
	ioport_type m_type;
	std::uint8_t m_player = 0;
	std::uint32_t m_flags = 0;
	std::uint8_t m_impulse = 0;
	const char *m_name;
	std::unique_ptr<ioport_field_read_delegate> m_read;
	std::unique_ptr<ioport_field_write_delegate> m_write;
	std::unique_ptr<ioport_field_crossmap_delegate> m_crossmap;
	std::uint32_t m_write_param = 0;
	port_value_t m_min = 0;
	port_value_t m_max;
	std::int32_t m_sensitivity = 0;
	std::int32_t m_delta = 0;
	std::int32_t m_centerdelta = 0;
	crosshair_axis_t m_crosshair_axis = CROSSHAIR_AXIS_NONE;
	float m_crosshair_scale = 1.0f;
	float m_crosshair_offset = 0.0f;
	float m_crosshair_altaxis = 0.0f;
	std::uint16_t m_full_turn_count = 0;
	const port_value_t *m_remap_table = nullptr;
	std::uint8_t m_way = 0;
	char32_t m_chars[4][2] = { };
	float m_crosshair_value = 0.0f;
	bool m_digital_value = false;
	input_seq m_seq[SEQ_TYPE_TOTAL] = { { input_seq::default_code }, { input_seq::default_code }, { input_seq::default_code } };
	std::unique_ptr<ioport_field_live> m_live;
};


// What a field holds while the machine runs.
struct ioport_field_live
{
	ioport_field_live(ioport_field &field, analog_field *analog);

	analog_field *analog;
	digital_joystick *joystick = nullptr;
	input_seq seq[SEQ_TYPE_TOTAL];
	port_value_t value;
	std::uint8_t impulse = 0;
	bool last = false;
	bool toggle;
	int joydir = 4;
	bool lockout = false;
	std::string name;
	std::string cfg[SEQ_TYPE_TOTAL];
};


// A field whose bits a device callback supplies or hears of.
class dynamic_field
{
public:
	explicit dynamic_field(ioport_field &field) noexcept;

	ioport_field &field() const noexcept { return *m_field; }
	std::uint8_t shift() const noexcept { return m_shift; }
	port_value_t oldval() const noexcept { return m_oldval; }
	port_value_t &oldval() noexcept { return m_oldval; }

	// merges the read callback's bits into a port value
	void read(port_value_t &result);
	// calls the write callback when the field's bits of the value changed
	void write(port_value_t value);

private:
	ioport_field *m_field;
	std::uint8_t m_shift;
	port_value_t m_oldval;
};


// An analog field's running state: host axes and keys accumulate into a
// fixed-point position once per frame, turned into field bits on reads.
class analog_field
{
	friend class ioport_manager;
public:
	explicit analog_field(ioport_field &field);

	ioport_field &field() const noexcept { return *m_field; }
	std::uint8_t shift() const noexcept { return m_shift; }
	std::int32_t sensitivity() const noexcept { return m_sensitivity; }
	bool reverse() const noexcept { return m_reverse; }
	std::int32_t delta() const noexcept { return m_delta; }
	std::int32_t centerdelta() const noexcept { return m_centdelta; }
	// a sensitivity of 0 would divide by zero later and is not taken
	void set_sensitivity(std::int32_t value) noexcept { if (value) m_sensitivity = value; }
	void set_reverse(bool value) noexcept { m_reverse = value; }
	void set_delta(std::int32_t value) noexcept { m_delta = value; }
	void set_centerdelta(std::int32_t value) noexcept { m_centdelta = value; }

	std::int32_t accum() const noexcept { return m_accum; }
	std::int32_t previous() const noexcept { return m_previous; }
	bool absolute() const noexcept { return m_absolute; }
	bool wraps() const noexcept { return m_wraps; }
	bool interpolate() const noexcept { return m_interpolate; }
	std::int32_t minval() const noexcept { return m_adjmin; }
	std::int32_t maxval() const noexcept { return m_adjmax; }

	void frame_update(running_machine &machine);
	void read(port_value_t &result);
	std::int32_t apply_settings(std::int32_t value) const noexcept;
	float crosshair_read() const;
	void set_value(std::int32_t value) noexcept { m_prog = value; m_was_written = true; }

	// the saved and recorded values, restored with their limits
	struct state
	{
		std::int32_t accum, previous, previousanalog, prog;
		bool lastdigital, was_written;
	};
	state get_state() const noexcept { return { m_accum, m_previous, m_previousanalog, m_prog, m_lastdigital, m_was_written }; }
	void set_state(const state &st) noexcept;
	// a recorded frame's values
	void set_recorded(std::int32_t accum, std::int32_t previous, std::int32_t sensitivity, bool reverse) noexcept;

private:
	std::int32_t apply_min_max(std::int32_t value) const noexcept;
	std::int32_t apply_sensitivity(std::int32_t value) const noexcept;
	std::int32_t apply_inverse_sensitivity(std::int32_t value) const noexcept;

	ioport_field *m_field;
	std::uint8_t m_shift;
	std::int32_t m_adjdefvalue, m_adjmin, m_adjmax;
	std::int32_t m_sensitivity;
	bool m_reverse;
	std::int32_t m_delta, m_centdelta;
	std::int32_t m_accum = 0, m_previous = 0, m_previousanalog = 0, m_prog = 0;
	std::int32_t m_minimum = -65536, m_maximum = 65536, m_center = 0, m_reverse_val = 0;
	std::int64_t m_scalepos = 0, m_scaleneg = 0, m_keyscalepos = 0, m_keyscaleneg = 0, m_positionalscale = 0;
	bool m_absolute = false, m_wraps = false, m_autocenter = false, m_single_scale = false;
	bool m_interpolate = false, m_lastdigital = false, m_was_written = false;
};


// The direction fields of one player's stick, filtered as a whole.
class digital_joystick
{
public:
	enum : std::uint8_t { UP_BIT = 0x01, DOWN_BIT = 0x02, LEFT_BIT = 0x04, RIGHT_BIT = 0x08 };

	digital_joystick(int player, int number) noexcept : m_player(player), m_number(number) {}

	int player() const noexcept { return m_player; }
	int number() const noexcept { return m_number; }
	// the fields of a direction (0 up, 1 down, 2 left, 3 right), newest first
	const std::list<ioport_field *> &fields(int direction) const noexcept { return m_field[direction]; }

	// adds a direction field and gives its direction
	int add_axis(ioport_field &field);
	void frame_update(input_manager &input);

	std::uint8_t current() const noexcept { return m_current; }
	std::uint8_t current4way() const noexcept { return m_current4way; }

private:
	int m_player;
	int m_number;
	std::list<ioport_field *> m_field[4];
	std::uint8_t m_current = 0;
	std::uint8_t m_current4way = 0;
	std::uint8_t m_previous = 0;
};


// What a port holds while the machine runs: its analog fields, the fields
// with callbacks, the digital state its fields report and the output bits
// written to it.
struct ioport_port_live
{
	ioport_port_live() = default;
	explicit ioport_port_live(ioport_port &port);

	std::vector<std::unique_ptr<analog_field>> analoglist;
	std::vector<dynamic_field> readlist;
	std::vector<dynamic_field> writelist;
	port_value_t defvalue = 0;
	port_value_t digital = 0;
	port_value_t outputvalue = 0;
};


// A named 32-bit value made of fields.
class ioport_port
{
public:
	ioport_port(device_t &owner, const char *tag);
	// A port no device describes (the manager's hand-made ports).
	explicit ioport_port(std::string tag);
	ioport_port(const ioport_port &) = delete;
	ioport_port &operator=(const ioport_port &) = delete;

	// the owning device, or none for a hand-made port
	device_t *device() const noexcept { return m_device; }
	const std::string &tag() const noexcept { return m_tag; }
	int modcount() const noexcept { return m_modcount; }
	port_value_t active() const noexcept { return m_active; }

	// Values are held from creation so that hand-made ports can be read;
	// init_live_state replaces them with the full live state.
	ioport_port_live &live() noexcept { return *m_live; }
	const ioport_port_live &live() const noexcept { return *m_live; }
	// Builds the live state; with a manager, reads are refused until the
	// manager allows them.
	void init_live_state(ioport_manager *owner = nullptr);
	ioport_manager *manager() const noexcept;

	// The current value: callback bits merged into the digital state,
	// against the default value, then the analog bits.
	port_value_t read();
	// Replaces the output bits that mem_mask selects and tells output fields.
	void write(port_value_t data, port_value_t mem_mask = ~port_value_t(0));
	port_value_t output_value() const noexcept { return m_live->outputvalue; }
	// the default value from the enabled fields' live values
	void update_defvalue(bool flush);
	// rebuilds the digital value from the fields
	void frame_update();

	// fields in declaration order (after collapsing, by lowest bit)
	std::list<ioport_field> &fields() noexcept { return m_fieldlist; }
	const std::list<ioport_field> &fields() const noexcept { return m_fieldlist; }
	// the first enabled field sharing a bit with the mask
	ioport_field *field(port_value_t mask) const;

	// Appends a field at the end of the list; it counts towards the active
	// mask unless it is unused or unknown.
	ioport_field &field_append(ioport_type type = IPT_OTHER, port_value_t defvalue = 0, port_value_t mask = 0, const char *name = nullptr);
	void bump_modcount() noexcept { m_modcount++; }

	// Sorts the fields by their lowest bit, dropping those that later
	// fields replace; overlaps within one description go to the error text.
	void collapse_fields(std::string &errorbuf);

private:
	void insert_field(std::list<ioport_field> &from, std::list<ioport_field>::iterator newfield, port_value_t &disallowed, std::string &errorbuf);

	device_t *m_device;
	std::list<ioport_field> m_fieldlist;
	std::string m_tag;
	int m_modcount = 0;
	port_value_t m_active = 0;
	std::unique_ptr<ioport_port_live> m_live;
	ioport_manager *m_owner = nullptr;
};


// One row of the default input type table.
class input_type_entry
{
public:
	input_type_entry(ioport_type type, ioport_group group, int player, const char *token, const char *name, input_seq standard) noexcept;
	input_type_entry(ioport_type type, ioport_group group, int player, const char *token, const char *name, input_seq standard, input_seq decrement, input_seq increment) noexcept;

	ioport_type type() const noexcept { return m_type; }
	ioport_group group() const noexcept { return m_group; }
	std::uint8_t player() const noexcept { return m_player; }
	const char *token() const noexcept { return m_token; }
	// the English name, or none
	const char *specific_name() const noexcept { return m_name; }
	const input_seq &defseq(input_seq_type kind = SEQ_TYPE_STANDARD) const noexcept { return m_defseq[kind]; }
	const input_seq &seq(input_seq_type kind = SEQ_TYPE_STANDARD) const noexcept { return m_seq[kind]; }
	// the display name ("%p" becomes the player), empty without one
	std::string name() const;
	const std::string &cfg(input_seq_type kind = SEQ_TYPE_STANDARD) const noexcept { return m_cfg[kind]; }

	void set_seq(input_seq_type kind, const input_seq &seq) noexcept { m_seq[kind] = seq; }
	void set_cfg(input_seq_type kind, std::string text) { m_cfg[kind] = std::move(text); }
	// the host layer's adjustment of the defaults before they are copied
	input_seq &defseq(input_seq_type kind) noexcept { return m_defseq[kind]; }
	void replace_code(input_code oldcode, input_code newcode) noexcept;
	void configure_osd(const char *token, const char *name) noexcept { m_token = token; m_name = name; }
	void restore_default_seq() noexcept;

private:
	ioport_type m_type;
	ioport_group m_group;
	std::uint8_t m_player;
	const char *m_token;
	const char *m_name;
	input_seq m_defseq[SEQ_TYPE_TOTAL];
	input_seq m_seq[SEQ_TYPE_TOTAL];
	std::string m_cfg[SEQ_TYPE_TOTAL];
};

// The default input type table: appends its 754 rows in building order.
void emplace_core_types(std::vector<input_type_entry> &typelist);
input_type_entry &emplace_core_digital_type(std::vector<input_type_entry> &typelist, ioport_type type, ioport_group group, int player, const char *token, const char *name, input_seq seq);
input_type_entry &emplace_core_analog_type(std::vector<input_type_entry> &typelist, ioport_type type, ioport_group group, int player, const char *token, const char *name, input_seq seq, input_seq decseq, input_seq incseq);


// The ports of one or more devices, by full tag.
class ioport_list : public std::map<std::string, std::unique_ptr<ioport_port>, std::less<>>
{
public:
	// Builds the device's ports into the list; construction errors are
	// appended to the text (emptied first when the device has ports).
	void append(device_t &device, std::string &errorbuf);
};


// What an input-port constructor describes its ports through. Every
// operation returns the configurer so that calls chain.
class ioport_configurer
{
public:
	ioport_configurer(device_t &owner, ioport_list &portlist, std::string &errorbuf) noexcept;

	// The text of a default string when the pointer's value is a token (1
	// to 121), otherwise the pointer itself.
	static const char *string_from_token(const char *string) noexcept;

	ioport_configurer &port_alloc(const char *tag);
	ioport_configurer &port_modify(const char *tag);

	ioport_configurer &field_alloc(ioport_type type, port_value_t defval, port_value_t mask, const char *name = nullptr);
	ioport_configurer &field_add_char(std::initializer_list<char32_t> chars);
	ioport_configurer &field_add_code(input_seq_type kind, input_code code);
	ioport_configurer &field_set_name(const char *name);
	// the 0-based player index
	ioport_configurer &field_set_player(int player);
	ioport_configurer &field_set_cocktail() { return field_set_flag(ioport_field::FIELD_FLAG_COCKTAIL); }
	ioport_configurer &field_set_toggle() { return field_set_flag(ioport_field::FIELD_FLAG_TOGGLE); }
	ioport_configurer &field_set_optional() { return field_set_flag(ioport_field::FIELD_FLAG_OPTIONAL); }
	ioport_configurer &field_set_rotated() { return field_set_flag(ioport_field::FIELD_FLAG_ROTATED); }
	ioport_configurer &field_set_analog_reverse() { return field_set_flag(ioport_field::ANALOG_FLAG_REVERSE); }
	ioport_configurer &field_set_analog_reset() { return field_set_flag(ioport_field::ANALOG_FLAG_RESET); }
	ioport_configurer &field_set_analog_wraps() { return field_set_flag(ioport_field::ANALOG_FLAG_WRAPS); }
	ioport_configurer &field_set_analog_invert() { return field_set_flag(ioport_field::ANALOG_FLAG_INVERT); }
	ioport_configurer &field_set_impulse(std::uint8_t impulse);
	ioport_configurer &field_set_way(int way);
	ioport_configurer &field_set_min_max(port_value_t minval, port_value_t maxval);
	ioport_configurer &field_set_sensitivity(std::int32_t sensitivity);
	ioport_configurer &field_set_delta(std::int32_t delta);
	ioport_configurer &field_set_centerdelta(std::int32_t delta);
	ioport_configurer &field_set_crosshair(crosshair_axis_t axis, float scale, float offset, float altaxis);
	ioport_configurer &field_set_full_turn_count(std::uint16_t count);
	ioport_configurer &field_set_remap_table(const port_value_t *table);
	ioport_configurer &field_set_diplocation(const char *location);
	ioport_configurer &field_set_dynamic_read(const ioport_field_read_delegate &delegate);
	ioport_configurer &field_set_dynamic_write(const ioport_field_write_delegate &delegate, std::uint32_t param = 0);
	ioport_configurer &field_set_crossmapper(const ioport_field_crossmap_delegate &delegate);

	ioport_configurer &setting_alloc(port_value_t value, const char *name);
	ioport_configurer &set_condition(ioport_condition::condition_t condition, const char *tag, port_value_t mask, port_value_t value);
	ioport_configurer &onoff_alloc(const char *name, port_value_t defval, port_value_t mask, const char *diplocation);

	device_t &owner() const noexcept { return m_owner; }
	ioport_port *current_port() const noexcept { return m_curport; }
	ioport_field *current_field() const noexcept { return m_curfield; }
	ioport_setting *current_setting() const noexcept { return m_cursetting; }

private:
	ioport_field &current_field_or_fail(const char *what) const;
	ioport_configurer &field_set_flag(std::uint32_t flag);

	device_t &m_owner;
	ioport_list &m_portlist;
	std::string &m_errorbuf;
	ioport_port *m_curport = nullptr;
	ioport_field *m_curfield = nullptr;
	ioport_setting *m_cursetting = nullptr;
};


// The machine's ports while it runs: built from the devices at start and
// updated from the host's input once per frame. Ports may also be added by
// hand (tests, machines without devices).
class ioport_manager
{
public:
	explicit ioport_manager(running_machine &machine);
	~ioport_manager();
	ioport_manager(const ioport_manager &) = delete;
	ioport_manager &operator=(const ioport_manager &) = delete;

	running_machine &machine() const noexcept { return m_machine; }

	ioport_port *port_add(std::string tag)
	{
		auto port = std::make_unique<ioport_port>(tag);
		ioport_port *const result = port.get();
		m_portlist[std::move(tag)] = std::move(port);
		return result;
	}

	ioport_port *port(std::string_view tag) const
	{
		const auto found = m_portlist.find(tag);
		return (found != m_portlist.end()) ? found->second.get() : nullptr;
	}

	const ioport_list &ports() const noexcept { return m_portlist; }
	const std::vector<input_type_entry> &types() const noexcept { return m_typelist; }
	std::vector<input_type_entry> &types() noexcept { return m_typelist; }

	// Builds the types and ports, registers the "input" section and starts
	// playback and recording; gives the playback's base time, or 0.
	std::time_t initialize();
	bool safe_to_read() const noexcept { return m_safe_to_read; }
	// the whole machine's input for one frame
	void frame_update();

	// the type table by (type, player); none outside the table
	const input_type_entry *type_entry(ioport_type type, int player) const noexcept;
	std::string type_name(ioport_type type, std::uint8_t player) const;
	ioport_group type_group(ioport_type type, int player) const noexcept;
	const input_seq &type_seq(ioport_type type, int player = 0, input_seq_type kind = SEQ_TYPE_STANDARD) const noexcept;
	void set_type_seq(ioport_type type, int player, input_seq_type kind, const input_seq &seq);
	bool type_pressed(ioport_type type, int player = 0);
	bool type_class_present(ioport_type_class inclass) const;
	int count_players() const noexcept;

	// the stick of a player and number, made on first use
	digital_joystick &digjoystick(int player, int number);

	// the "input" configuration section
	void load_config(config_type cfg_type, config_level cfg_level, const util::xml::data_node *parentnode);
	void save_config(config_type cfg_type, util::xml::data_node *parentnode);
	ioport_type token_to_input_type(const char *string, int &player) const;
	static int token_to_seq_type(const char *string);
	std::string input_type_to_token(ioport_type type, int player) const;

	// the input block of host save states
	std::uint32_t state_size() const;
	bool write_state(void *buffer, std::uint32_t length) const;
	bool read_state(const void *buffer, std::uint32_t length, bool check_only);

	// a value between two others by how far the current frame has run
	std::int32_t frame_interpolate(std::int32_t oldval, std::int32_t newval) const;
	bool playback_active() const noexcept { return bool(m_playback_stream); }
	bool recording_active() const noexcept { return bool(m_record_stream); }
	void playback_end(const char *message = nullptr);
	void record_end(const char *message = nullptr);

private:
	struct newseq_item { input_seq seq; const char *text; };
	using newseq_array = std::array<newseq_item, SEQ_TYPE_TOTAL>;

	void init_port_types();
	void init_autoselect_devices(ioport_type type1, ioport_type type2, ioport_type type3, const char *option);
	void exit();
	void frame_update_callback();

	void load_remap_table(const util::xml::data_node &parentnode);
	void load_default_config(int type, int player, const newseq_array &newseqs);
	void load_controller_config(const util::xml::data_node &portnode, int type, int player, const newseq_array &newseqs);
	void load_system_config(const util::xml::data_node &portnode, int type, int player, const newseq_array &newseqs);
	void load_keyboards(const util::xml::data_node &parentnode);
	void preserve_card_port(const util::xml::data_node &portnode, const char *tag);
	bool seq_accepted(const input_seq &seq);
	void save_default_inputs(util::xml::data_node &parentnode);
	void save_game_inputs(util::xml::data_node &parentnode);
	static bool save_this_input_field_type(ioport_type type) noexcept;

	std::size_t transfer_state(std::uint8_t *buffer, bool load, bool check_only) const;
	std::time_t playback_init();
	void record_init();
	void playback_frame(const attotime &curtime);
	void record_frame(const attotime &curtime);
	void playback_port(ioport_port &port);
	void record_port(ioport_port &port);
	template <typename T> T playback_read(T &result);
	template <typename T> void record_write(T value);

	running_machine &m_machine;
	bool m_safe_to_read = false;
	ioport_list m_portlist;
	std::vector<input_type_entry> m_typelist;
	std::array<std::array<input_type_entry *, 10>, IPT_COUNT> m_type_to_entry{};
	std::list<digital_joystick> m_joystick_list;
	attotime m_last_frame_time;
	std::int64_t m_last_delta_nsec = 0;
	std::unique_ptr<emu_file> m_record_file;
	std::unique_ptr<emu_file> m_playback_file;
	std::unique_ptr<util::write_stream> m_record_stream;
	std::unique_ptr<util::read_stream> m_playback_stream;
	std::unique_ptr<util::xml::file> m_deselected_card_config;
};


//**************************************************************************
//  input-port constructors
//**************************************************************************

#define INPUT_PORTS_NAME(_name) construct_ioport_##_name
#define INPUT_PORTS_EXTERN(_name) \
	extern void INPUT_PORTS_NAME(_name)(device_t &owner, ioport_list &portlist, std::string &errorbuf)
#define INPUT_PORTS_START(_name) \
	void INPUT_PORTS_NAME(_name)([[maybe_unused]] device_t &owner, [[maybe_unused]] ioport_list &portlist, [[maybe_unused]] std::string &errorbuf) \
	{ \
		ioport_configurer configurer(owner, portlist, errorbuf);
#define INPUT_PORTS_END \
	}
#define PORT_INCLUDE(_name) \
	INPUT_PORTS_NAME(_name)(owner, portlist, errorbuf);

#define PORT_START(_tag) configurer.port_alloc(_tag);
#define PORT_MODIFY(_tag) configurer.port_modify(_tag);

#define PORT_BIT(_mask, _default, _type) configurer.field_alloc((_type), (_default), (_mask));
#define PORT_SPECIAL_ONOFF_DIPLOC(_mask, _default, _strindex, _diploc) \
	configurer.onoff_alloc(DEF_STR(_strindex), (_default), (_mask), (_diploc));
#define PORT_SPECIAL_ONOFF(_mask, _default, _strindex) PORT_SPECIAL_ONOFF_DIPLOC(_mask, _default, _strindex, nullptr)

#define PORT_NAME(_name) configurer.field_set_name(_name);
#define PORT_PLAYER(_player) configurer.field_set_player((_player) - 1);
#define PORT_COCKTAIL configurer.field_set_cocktail();
#define PORT_TOGGLE configurer.field_set_toggle();
#define PORT_OPTIONAL configurer.field_set_optional();
#define PORT_ROTATED configurer.field_set_rotated();
#define PORT_IMPULSE(_duration) configurer.field_set_impulse(_duration);
#define PORT_2WAY configurer.field_set_way(2);
#define PORT_4WAY configurer.field_set_way(4);
#define PORT_8WAY configurer.field_set_way(8);
#define PORT_16WAY configurer.field_set_way(16);
#define PORT_CHAR(...) configurer.field_add_char({ __VA_ARGS__ });
#define PORT_CODE(_code) configurer.field_add_code(SEQ_TYPE_STANDARD, (_code));
#define PORT_CODE_DEC(_code) configurer.field_add_code(SEQ_TYPE_DECREMENT, (_code));
#define PORT_CODE_INC(_code) configurer.field_add_code(SEQ_TYPE_INCREMENT, (_code));

#define PORT_MINMAX(_min, _max) configurer.field_set_min_max((_min), (_max));
#define PORT_SENSITIVITY(_sensitivity) configurer.field_set_sensitivity(_sensitivity);
#define PORT_KEYDELTA(_delta) configurer.field_set_delta(_delta);
#define PORT_CENTERDELTA(_delta) configurer.field_set_centerdelta(_delta);
#define PORT_REVERSE configurer.field_set_analog_reverse();
#define PORT_RESET configurer.field_set_analog_reset();
#define PORT_WRAPS configurer.field_set_analog_wraps();
#define PORT_INVERT configurer.field_set_analog_invert();
#define PORT_CROSSHAIR(_axis, _scale, _offset, _altaxis) \
	configurer.field_set_crosshair(CROSSHAIR_AXIS_##_axis, (_scale), (_offset), (_altaxis));
#define PORT_CROSSHAIR_MAPPER(_class, _member) \
	configurer.field_set_crossmapper(ioport_field_crossmap_delegate(owner, &_class::_member, #_class "::" #_member));
#define PORT_CROSSHAIR_MAPPER_MEMBER(_device, _class, _member) \
	configurer.field_set_crossmapper(ioport_field_crossmap_delegate(owner, _device, &_class::_member, #_class "::" #_member));
#define PORT_FULL_TURN_COUNT(_count) configurer.field_set_full_turn_count(_count);
#define PORT_REMAP_TABLE(_table) configurer.field_set_remap_table(_table);

// members of the device that describes the ports, or of one its tag names
#define PORT_CUSTOM_MEMBER(_class, _member) \
	configurer.field_set_dynamic_read(ioport_field_read_delegate(owner, &_class::_member, #_class "::" #_member));
#define PORT_CUSTOM_DEVICE_MEMBER(_device, _class, _member) \
	configurer.field_set_dynamic_read(ioport_field_read_delegate(owner, _device, &_class::_member, #_class "::" #_member));
#define PORT_CHANGED_MEMBER(_device, _class, _member, _param) \
	configurer.field_set_dynamic_write(ioport_field_write_delegate(owner, _device, &_class::_member, #_class "::" #_member), (_param));

#define PORT_CONDITION(_tag, _mask, _condition, _value) \
	configurer.set_condition(ioport_condition::_condition, (_tag), (_mask), (_value));

#define PORT_DIPNAME(_mask, _default, _name) configurer.field_alloc(IPT_DIPSWITCH, (_default), (_mask), (_name));
#define PORT_DIPSETTING(_default, _name) configurer.setting_alloc((_default), (_name));
#define PORT_DIPLOCATION(_location) configurer.field_set_diplocation(_location);
#define PORT_DIPUNUSED_DIPLOC(_mask, _default, _diploc) PORT_SPECIAL_ONOFF_DIPLOC(_mask, _default, Unused, _diploc)
#define PORT_DIPUNUSED(_mask, _default) PORT_SPECIAL_ONOFF(_mask, _default, Unused)
#define PORT_DIPUNKNOWN_DIPLOC(_mask, _default, _diploc) PORT_SPECIAL_ONOFF_DIPLOC(_mask, _default, Unknown, _diploc)
#define PORT_DIPUNKNOWN(_mask, _default) PORT_SPECIAL_ONOFF(_mask, _default, Unknown)
#define PORT_SERVICE_DIPLOC(_mask, _default, _diploc) PORT_SPECIAL_ONOFF_DIPLOC(_mask, _default, Service_Mode, _diploc)
#define PORT_SERVICE(_mask, _default) PORT_SPECIAL_ONOFF(_mask, _default, Service_Mode)

#define PORT_CONFNAME(_mask, _default, _name) configurer.field_alloc(IPT_CONFIG, (_default), (_mask), (_name));
#define PORT_CONFSETTING(_default, _name) configurer.setting_alloc((_default), (_name));

// the text of a default string, by the name of its token
#define DEF_STR(_str) ioport_configurer::string_from_token(reinterpret_cast<const char *>(std::uintptr_t(INPUT_STRING_##_str)))

#endif // KIRO_EMU_INPUT_IOPORT_H
