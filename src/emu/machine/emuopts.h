// The emulator's option set.
#ifndef KIRO_EMU_MACHINE_EMUOPTS_H
#define KIRO_EMU_MACHINE_EMUOPTS_H

#include "util/options/option_table.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class emu_options;
class device_slot_interface;

// The card chosen for one slot, and whether the user chose it.
class slot_option
{
public:
	slot_option(emu_options &host, const char *default_card);

	// the specified card, else the one the software picks, else the default
	const std::string &value() const noexcept;
	// what was specified, with ",bios=" and the BIOS when one was given
	std::string specified_value() const;
	bool specified() const noexcept { return m_specified; }
	const std::string &bios() const noexcept { return m_specified_bios; }
	const std::string &default_card_software() const noexcept { return m_default_card_software; }

	// "card" or "card,bios=name"; pegging raises the entry to priority 255
	void specify(std::string &&text, bool peg_priority = true);
	void specify(std::string_view text, bool peg_priority = true) { specify(std::string(text), peg_priority); }
	void specify(const char *text, bool peg_priority = true) { specify(std::string(text), peg_priority); }
	void set_bios(std::string &&bios);
	void set_default_card_software(std::string &&card);

	// the table entry that shows this slot under its name
	core_options::entry::shared_ptr setup_option_entry(const char *name);
	core_options::entry::shared_ptr option_entry() const noexcept { return m_entry.lock(); }

private:
	void possibly_changed(const std::string &old_value);

	emu_options *m_host;
	bool m_specified = false;
	std::string m_specified_value;
	std::string m_specified_bios;
	std::string m_default_card_software;
	std::string m_default_value;
	core_options::entry::weak_ptr m_entry;
};

// The image file an image device loads at the next machine start: a path,
// or list, software and part names joined by colons.
class image_option
{
public:
	image_option(emu_options &host, std::string canonical_instance_name);

	const std::string &value() const noexcept { return m_value; }
	const std::string &canonical_instance_name() const noexcept { return m_canonical_instance_name; }
	// a changed value re-chooses the slots' software cards; pegging raises
	// the entry to priority 255 even when the value stays
	void specify(std::string_view value, bool peg_priority = true);

	core_options::entry::shared_ptr setup_option_entry(std::vector<std::string> &&names);
	core_options::entry::shared_ptr option_entry() const noexcept { return m_entry.lock(); }

private:
	emu_options *m_host;
	std::string m_canonical_instance_name;
	std::string m_value;
	core_options::entry::weak_ptr m_entry;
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

	// what a software name asks of the slots and image devices
	struct software_options
	{
		std::map<std::string, std::string, std::less<>> slot;  // by slot name
		std::map<std::string, std::string, std::less<>> image; // by instance name
	};

	// the selected system, none until a name is set
	const game_driver *system() const noexcept { return m_system; }
	const char *system_name() const noexcept;
	const std::string &attempted_system_name() const noexcept { return m_attempted_system_name; }

	// selecting a system; a path or a name with an extension selects the
	// system of its base name; unknown names throw options_error_exception
	void set_system_name(std::string &&name);
	void set_system_name(std::string_view name) { set_system_name(std::string(name)); }
	// looks the name up in the system's lists and spreads its parts onto
	// free image devices and its slot defaults, all at priority 255
	void set_software(std::string &&name);
	software_options evaluate_initial_softlist_options(std::string_view identifier);

	// rebuilds the slot and image options from the selected system until stable
	void update_slot_and_image_options();
	bool add_and_remove_slot_options();
	bool add_and_remove_image_options();
	// re-chooses each slot's card from the software of its image option
	void reevaluate_default_card_software();
	std::string get_default_card_software(device_slot_interface &slot);

	// slot options by slot name (the slot's full tag without its colon)
	// an unknown name is a fatal error rather than a null reference
	::slot_option &slot_option(std::string_view name);
	const ::slot_option &slot_option(std::string_view name) const;
	::slot_option *find_slot_option(std::string_view name)
	{
		const auto found = m_slot_options.find(name);
		return (found != m_slot_options.end()) ? &found->second : nullptr;
	}
	const ::slot_option *find_slot_option(std::string_view name) const
	{
		const auto found = m_slot_options.find(name);
		return (found != m_slot_options.end()) ? &found->second : nullptr;
	}
	// a slot option without a slot behind it, for machines built by hand
	::slot_option &add_slot_option(std::string name, const char *default_card = nullptr)
	{
		return m_slot_options.insert_or_assign(std::move(name), ::slot_option(*this, default_card)).first->second;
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

	// the image option of a device by its instance name, which must exist
	// (emu_fatalerror otherwise); callers that are not sure use the finder
	::image_option &image_option(std::string_view device_name);
	const ::image_option &image_option(std::string_view device_name) const;
	const ::image_option *find_image_option(std::string_view device_name) const
	{
		const auto found = m_image_options.find(device_name);
		return (found != m_image_options.end()) ? &found->second : nullptr;
	}
	// an image option without a device behind it, for machines built by
	// hand; an existing one stays as it is
	::image_option &add_image_option(std::string device_name)
	{
		std::string canonical = device_name;
		return m_image_options.try_emplace(std::move(device_name), *this, std::move(canonical)).first->second;
	}

	// The ini files read into this set, or written from it, since the front
	// end started, by name ("cdimono1.ini") and content: the settings are
	// written only over a file that holds one of these, so one the user made
	// or changed meanwhile is kept.
	void note_ini_content(std::string_view name, std::string_view content);
	bool ini_content_known(std::string_view name, std::string_view content) const;
	bool ini_name_known(std::string_view name) const;
	// A later reading could not read the file: what earlier ones read of it
	// is not what it holds for this session, so it is not written over.
	void forget_ini_content(std::string_view name);
	// Those of them that the parser could not take whole (it refused a line):
	// such a file is kept aside before a write replaces it. True when the
	// file was not noted so before.
	bool note_ini_damage(std::string_view name, std::string_view content);
	bool ini_damaged(std::string_view name, std::string_view content) const;
	bool ini_name_damaged(std::string_view name) const;
	// Those that a reading could not read (a failure, not absence), with the
	// reason: none of such a file is used for the rest of the session, a
	// later reading passes it over, and nothing writes over it. True when
	// the file was not noted so before.
	bool note_ini_unread(std::string_view name, std::string_view reason);
	const std::string *ini_unread(std::string_view name) const;
	const std::map<std::string, std::string, std::less<>> &unread_inis() const noexcept { return m_unread_inis; }
	void forget_ini_contents() noexcept
	{
		m_known_inis.clear();
		m_damaged_inis.clear();
		m_unread_inis.clear();
	}

protected:
	void command_argument_processed() override;
	// makes a system the selected one; no change when it already is
	void select_system(const game_driver *system);

private:
	option_support m_support;
	const game_driver *m_system = nullptr;
	std::map<std::string, ::slot_option, std::less<>> m_slot_options;
	std::map<std::string, ::image_option, std::less<>> m_image_options;

	int m_coin_impulse = 0;
	bool m_joystick_contradictory = false;
	bool m_sleep = true;
	bool m_refresh_speed = false;
	ui_option m_ui = ui_option::cabinet;

	std::string m_attempted_system_name;
	std::string m_software_name;
	std::set<std::pair<std::string, std::string>, std::less<>> m_known_inis;
	std::set<std::pair<std::string, std::string>, std::less<>> m_damaged_inis;
	std::map<std::string, std::string, std::less<>> m_unread_inis;
};

#endif // KIRO_EMU_MACHINE_EMUOPTS_H
