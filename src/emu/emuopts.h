// The emulator's option set.
#ifndef KIRO_EMU_EMUOPTS_H
#define KIRO_EMU_EMUOPTS_H

#include "util/option_table.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// The card chosen for one slot, and whether the user chose it.
class slot_option
{
public:
	explicit slot_option(std::string default_value = std::string()) : m_default_value(std::move(default_value)) {}

	const std::string &value() const noexcept { return m_specified ? m_specified_value : m_default_value; }
	bool specified() const noexcept { return m_specified; }
	void specify(std::string value)
	{
		m_specified_value = std::move(value);
		m_specified = true;
	}
	// the BIOS of the card in the slot; empty leaves the card's default
	const std::string &bios() const noexcept { return m_specified_bios; }
	void set_bios(std::string bios) { m_specified_bios = std::move(bios); }

private:
	std::string m_default_value;
	std::string m_specified_value;
	std::string m_specified_bios;
	bool m_specified = false;
};

// The image file an image device loads at the next machine start.
class image_option
{
public:
	const std::string &value() const noexcept { return m_value; }
	bool specified() const noexcept { return m_specified; }
	void specify(std::string_view value, bool peg_priority = true)
	{
		m_value = value;
		m_specified = peg_priority;
	}

private:
	std::string m_value;
	bool m_specified = false;
};

struct game_driver;

class emu_options : public core_options
{
public:
	// how much of the system-following behaviour a set has
	enum class option_support : int
	{
		full = 0,
		general_and_system = 1,
		general_only = 2
	};

	enum class ui_option : int
	{
		cabinet = 0,
		simple = 1
	};

	// priority of values set through the plain setters below (the command line's)
	static constexpr int PRIORITY_CMDLINE = 151;

	static const options_entry s_option_entries[];

	explicit emu_options(option_support support = option_support::full);
	~emu_options() override;

	option_support support() const noexcept { return m_support; }

	// cached values, kept current by value-changed handlers
	int coin_impulse() const noexcept { return m_coin_impulse; }
	bool joystick_contradictory() const noexcept { return m_joystick_contradictory; }
	bool sleep() const noexcept { return m_sleep; }
	bool refresh_speed() const noexcept { return m_refresh_speed; }
	ui_option ui() const noexcept { return m_ui; }

	const std::string &software_name() const noexcept { return m_software_name; }

	// the selected system, none until a name is set
	const game_driver *system() const noexcept { return m_system; }
	const char *system_name() const noexcept;
	const std::string &attempted_system_name() const noexcept { return m_attempted_system_name; }

	// selecting a system; a path or a name with an extension selects the
	// system of its base name; unknown names throw options_error_exception
	void set_system_name(std::string &&name);
	void set_system_name(std::string_view name) { set_system_name(std::string(name)); }
	void set_software(std::string &&name);

	// rebuilds the image options from the selected system until stable
	void update_slot_and_image_options();
	bool add_and_remove_slot_options();
	bool add_and_remove_image_options();

	// slot options by slot name (the slot's full tag without its colon)
	slot_option *find_slot_option(std::string_view name)
	{
		const auto found = m_slot_options.find(name);
		return (found != m_slot_options.end()) ? &found->second : nullptr;
	}
	const slot_option *find_slot_option(std::string_view name) const
	{
		const auto found = m_slot_options.find(name);
		return (found != m_slot_options.end()) ? &found->second : nullptr;
	}
	slot_option &add_slot_option(std::string name, std::string default_value = std::string())
	{
		return m_slot_options.insert_or_assign(std::move(name), slot_option(std::move(default_value))).first->second;
	}

	// text of an option; an unknown name reads as empty rather than null
	const char *value(std::string_view name) const noexcept
	{
		const char *const text = core_options::value(name);
		return text ? text : "";
	}

	// plain setters at command-line priority; refused values and unknown
	// names throw options_*_exception like the prioritised forms
	using core_options::set_value;
	void set_value(std::string_view name, std::string value) { core_options::set_value(name, std::move(value), PRIORITY_CMDLINE); }
	void set_value(std::string_view name, const char *value) { core_options::set_value(name, value, PRIORITY_CMDLINE); }
	void set_int_value(std::string_view name, int value) { core_options::set_value(name, value, PRIORITY_CMDLINE); }

	// the image option of a device by its instance name
	::image_option &image_option(std::string_view device_name)
	{
		const auto found = m_image_options.find(device_name);
		return (found != m_image_options.end()) ? found->second : m_image_options[std::string(device_name)];
	}
	const ::image_option *find_image_option(std::string_view device_name) const
	{
		const auto found = m_image_options.find(device_name);
		return (found != m_image_options.end()) ? &found->second : nullptr;
	}

protected:
	void command_argument_processed() override;
	// makes a system the selected one; no change when it already is
	void select_system(const game_driver *system);

private:
	option_support m_support;
	const game_driver *m_system = nullptr;
	// image entries by instance name, so a vanished device loses its entry
	std::map<std::string, std::weak_ptr<core_options::entry>, std::less<>> m_image_entries;
	std::map<std::string, slot_option, std::less<>> m_slot_options;
	std::map<std::string, ::image_option, std::less<>> m_image_options;

	int m_coin_impulse = 0;
	bool m_joystick_contradictory = false;
	bool m_sleep = true;
	bool m_refresh_speed = false;
	ui_option m_ui = ui_option::cabinet;

	std::string m_attempted_system_name;
	std::string m_software_name;
};

#endif // KIRO_EMU_EMUOPTS_H
