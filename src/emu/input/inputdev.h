// Host input devices grouped in four classes, their items with the three
// reading behaviours, joystick maps, dead zones and steady keys.
#ifndef KIRO_EMU_INPUT_INPUTDEV_H
#define KIRO_EMU_INPUT_INPUTDEV_H

#include "emu/input/input.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Holds host input hardware as a tree: an input_class owns device slots, an input_device owns
// items in slots numbered by item id, and an item keeps the last value it was given. Raw values
// come in through plain getter functions, are stored on the item, and are then read as a switch, a
// relative movement or an absolute position. Derived classes supply the matching device type
// through make_device. Manager and device links are references, so the manager has to outlive the
// classes and a device has to outlive its items.
class running_machine;
class input_device;

// Reads an item: (the device's internal pointer, the item's internal pointer).
using item_get_state_func = std::int32_t (*)(void *device_internal, void *item_internal);

// A 9 by 9 grid turning raw joystick X and Y into direction bits.
class joystick_map
{
public:
	// One bit per direction, so a diagonal is a sum: up and left together are 4 + 1 = 5.
	static constexpr std::uint8_t LEFT = 1;
	static constexpr std::uint8_t RIGHT = 2;
	static constexpr std::uint8_t UP = 4;
	static constexpr std::uint8_t DOWN = 8;
	// Sets all four bits, opposite directions included, so it cannot be mistaken for a real stick
	// position.
	static constexpr std::uint8_t STICKY = 15;

	joystick_map();

	bool parse(const char *mapstring);
	std::string to_string() const;
	std::uint8_t update(int x, int y);

	// The indexes go straight to the array without a check, so both must be 0 to 8.
	std::uint8_t cell(int row, int column) const noexcept { return m_map[row][column]; }
	std::uint8_t last_value() const noexcept { return m_lastmap; }
	const std::string &text() const noexcept { return m_origstring; }
	// Clears only the remembered result; the grid and its text stay as they are.
	void reset_last() noexcept { m_lastmap = 0; }

private:
	std::uint8_t m_map[9][9]{};
	std::uint8_t m_lastmap = 0;
	std::string m_origstring;
};

// One key, button or axis of a device.
class input_device_item
{
public:
	// Virtual because a device owns its items through pointers to this base; deleting a derived
	// item would otherwise be undefined behaviour.
	virtual ~input_device_item() = default;

	input_device &device() const noexcept { return m_device; }
	const std::string &name() const noexcept { return m_name; }
	void *internal() const noexcept { return m_internal; }
	input_item_id itemid() const noexcept { return m_itemid; }
	input_item_class itemclass() const noexcept { return m_itemclass; }
	const std::string &token() const noexcept { return m_token; }
	// Returns the stored value without asking the getter, so it is only as fresh as the last
	// update_value or set_value.
	std::int32_t current() const noexcept { return m_current; }

	// calls the getter and keeps the result as the current value
	std::int32_t update_value();
	// Overwrites the stored value without calling the getter; the next update_value replaces it
	// again.
	void set_value(std::int32_t value) noexcept { m_current = value; }

	// whether the item moved far enough from a remembered value to count as chosen
	bool check_axis(input_item_modifier modifier, int memory);

	// The same item can be asked for in three ways whatever its physical kind, so a concrete item
	// must implement all three, conversions included.
	virtual std::int32_t read_as_switch(input_item_modifier modifier) = 0;
	virtual std::int32_t read_as_relative(input_item_modifier modifier) = 0;
	virtual std::int32_t read_as_absolute(input_item_modifier modifier) = 0;
	virtual bool item_check_axis(input_item_modifier modifier, int memory) = 0;

protected:
	// The getter is a plain function pointer and can carry no state, so whatever it needs must be
	// reachable through the two internal pointers.
	input_device_item(input_device &device, std::string_view name, void *internal, input_item_id itemid,
			item_get_state_func getstate, input_item_class itemclass);

	input_device &m_device;
	std::string m_name;
	void *m_internal;
	input_item_id m_itemid;
	input_item_class m_itemclass;
	item_get_state_func m_getstate;
	std::string m_token;
	std::int32_t m_current = 0;
};

// One host device: up to 4096 items indexed by item id.
class input_device
{
public:
	// One more than the highest id, so that the highest id is itself a valid index.
	static constexpr int MAX_ITEMS = ITEM_ID_ABSOLUTE_MAXIMUM + 1;

	input_device(input_manager &manager, std::string_view name, std::string_view id, void *internal);
	// Items hold a reference back to their device, so a copied device would have items that still
	// point at the first one.
	input_device(const input_device &) = delete;
	input_device &operator=(const input_device &) = delete;
	virtual ~input_device();

	input_manager &manager() const noexcept { return m_manager; }
	running_machine &machine() const noexcept { return m_manager.machine(); }
	const std::string &name() const noexcept { return m_name; }
	const std::string &id() const noexcept { return m_id; }
	int devindex() const noexcept { return m_devindex; }
	void set_devindex(int index) noexcept { m_devindex = index; }
	// An index out of range and an unused slot both give null, so a loop over ids has to test each
	// result.
	input_device_item *item(int index) const noexcept
	{
		return (index >= 0 && index < MAX_ITEMS) ? m_item[index].get() : nullptr;
	}
	input_item_id maxitem() const noexcept { return m_maxitem; }
	void *internal() const noexcept { return m_internal; }
	bool steadykey_enabled() const noexcept { return m_steadykey_enabled; }
	bool lightgun_reload_button() const noexcept { return m_lightgun_reload_button; }

	virtual input_device_class device_class() const noexcept = 0;
	// Passes the value through unchanged unless a device type overrides it, as the joystick does.
	virtual std::int32_t adjust_absolute_value(std::int32_t value) const { return value; }

	input_item_id add_item(std::string_view name, input_item_id itemid, item_get_state_func getstate, void *internal = nullptr);
	bool match_device_id(std::string_view deviceid) const;

private:
	input_manager &m_manager;
	std::string m_name;
	std::string m_id;
	// Stays -1 until set_devindex gives the device a number.
	int m_devindex = -1;
	// Slots are indexed by item id and may have gaps. item() does not test the array pointer
	// itself, so the array must exist before the first lookup.
	std::unique_ptr<std::unique_ptr<input_device_item>[]> m_item;
	input_item_id m_maxitem = ITEM_ID_INVALID;
	void *m_internal;
	bool m_steadykey_enabled;
	bool m_lightgun_reload_button;
};

class input_device_keyboard : public input_device
{
public:
	using input_device::input_device;
	input_device_class device_class() const noexcept override { return DEVICE_CLASS_KEYBOARD; }

	// one frame's steadykey pass over this keyboard's switches
	void apply_steadykey() const;
};

// Adds only its class to the base, so absolute values go through without any adjustment.
class input_device_mouse : public input_device
{
public:
	using input_device::input_device;
	input_device_class device_class() const noexcept override { return DEVICE_CLASS_MOUSE; }
};

class input_device_lightgun : public input_device
{
public:
	using input_device::input_device;
	input_device_class device_class() const noexcept override { return DEVICE_CLASS_LIGHTGUN; }
};

// Each stick holds its own map by value, so the last direction remembered for one stick cannot
// leak into another.
class input_device_joystick : public input_device
{
public:
	input_device_joystick(input_manager &manager, std::string_view name, std::string_view id, void *internal);
	input_device_class device_class() const noexcept override { return DEVICE_CLASS_JOYSTICK; }
	std::int32_t adjust_absolute_value(std::int32_t value) const override;

	// The writable form is needed for reading directions too, because joystick_map::update is not
	// const.
	joystick_map &joymap() noexcept { return m_joymap; }
	const joystick_map &joymap() const noexcept { return m_joymap; }
	void set_joystick_map(const joystick_map &map);
	int deadzone() const noexcept { return m_deadzone; }
	int saturation() const noexcept { return m_saturation; }

private:
	joystick_map m_joymap;
	int m_deadzone;
	int m_saturation;
};

// One class of host devices: up to 255 of them indexed by device index.
class input_class
{
public:
	// Valid indexes are therefore 0 to 254.
	static constexpr int MAX_DEVICES = 255;

	input_class(input_manager &manager, input_device_class devclass, const char *name, bool enabled, bool multi);
	input_class(const input_class &) = delete;
	input_class &operator=(const input_class &) = delete;
	virtual ~input_class();

	input_manager &manager() const noexcept { return m_manager; }
	running_machine &machine() const noexcept { return m_manager.machine(); }
	input_device *device(int index) const noexcept
	{
		return (index >= 0 && index < MAX_DEVICES) ? m_device[index].get() : nullptr;
	}
	int maxindex() const noexcept { return m_maxindex; }
	input_device_class devclass() const noexcept { return m_devclass; }
	const char *name() const noexcept { return m_name; }
	bool enabled() const noexcept { return m_enabled; }
	bool multi() const noexcept { return m_multi; }
	void enable(bool state = true) noexcept { m_enabled = state; }
	void set_multi(bool multi = true) noexcept { m_multi = multi; }

	input_device &add_device(std::string_view name, std::string_view id, void *internal = nullptr);
	// Takes over ownership of a device that was built elsewhere, without going through
	// make_device.
	input_device &add_device(std::unique_ptr<input_device> &&device);
	input_item_class standard_item_class(input_item_id itemid) const;
	void remap_device_index(int oldindex, int newindex);

protected:
	// Must not be called from the input_class constructor: the derived part does not exist yet at
	// that point, and the function is pure virtual here.
	virtual std::unique_ptr<input_device> make_device(std::string_view name, std::string_view id, void *internal) = 0;

private:
	input_manager &m_manager;
	std::array<std::unique_ptr<input_device>, MAX_DEVICES> m_device;
	input_device_class m_devclass;
	// Only the pointer is held, so the text must live as long as the class; a string literal does.
	const char *m_name;
	// Begins at 0, which is also the first slot's number, so 0 alone does not prove that a device
	// exists; device(0) does.
	int m_maxindex = 0;
	bool m_enabled;
	bool m_multi;
};

class input_class_keyboard : public input_class
{
public:
	explicit input_class_keyboard(input_manager &manager);

	// the steadykey pass, once per emulated frame
	void frame_callback();

protected:
	std::unique_ptr<input_device> make_device(std::string_view name, std::string_view id, void *internal) override;
};

class input_class_mouse : public input_class
{
public:
	explicit input_class_mouse(input_manager &manager);

protected:
	std::unique_ptr<input_device> make_device(std::string_view name, std::string_view id, void *internal) override;
};

class input_class_lightgun : public input_class
{
public:
	explicit input_class_lightgun(input_manager &manager);

protected:
	std::unique_ptr<input_device> make_device(std::string_view name, std::string_view id, void *internal) override;
};

class input_class_joystick : public input_class
{
public:
	static const char map_8way[];
	static const char map_4way_diagonal[];

	explicit input_class_joystick(input_manager &manager);

	bool set_global_joystick_map(const char *mapstring);

protected:
	std::unique_ptr<input_device> make_device(std::string_view name, std::string_view id, void *internal) override;
};

#endif // KIRO_EMU_INPUT_INPUTDEV_H
