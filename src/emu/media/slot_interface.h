// The mix-in of a slot: a place in the tree where one of several card
// devices can be plugged, chosen by option while the machine is configured.
#ifndef KIRO_EMU_MEDIA_SLOT_INTERFACE_H
#define KIRO_EMU_MEDIA_SLOT_INTERFACE_H

#include "emu/machine/crystal.h"
#include "emu/machine/device.h"
#include "util/files/core_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// Lets a device offer named cards and choose one by default, if need be after a look at the user's
// image. Configuration adds options, adjusts them through setters that return the option so calls
// can be chained, and names the default. A slot that wants to choose by image overrides
// get_default_card_software and questions the hook it is handed. The slot owns its options, but
// names, input defaults and the card are plain pointers that must outlive their use.
struct input_defaults_table;

// What a slot may look at to choose its default card from the software the
// user gives it.
class get_default_card_software_hook
{
public:
	using extrainfo_getter = std::function<bool (util::core_file &, std::string &)>;

	get_default_card_software_hook(const std::string &path, extrainfo_getter &&get_hashfile_extrainfo);

	const util::core_file::ptr &image_file() const noexcept { return m_image_file; }
	const std::string &file_type() const noexcept { return m_file_type; }
	// Asks the getter once; later calls repeat the first answer.
	bool hashfile_extrainfo(std::string &extrainfo);
	// Candidates are given in lower case.
	bool is_filetype(std::string_view candidate_filetype) const;

private:
	// Null when the path was empty or the open failed, so test it before use. The hook owns the
	// file, which closes with it unless the pointer is moved elsewhere.
	util::core_file::ptr m_image_file;
	std::string m_file_type;
	extrainfo_getter m_get_hashfile_extrainfo;
	// Kept apart from the result below, since a false result alone could mean either not asked yet
	// or asked in vain.
	bool m_called_get_hashfile_extrainfo;
	bool m_has_hash_extrainfo;
	std::string m_hash_extrainfo;
};


class device_slot_interface : public device_interface
{
public:
	class slot_option
	{
	public:
		slot_option(const char *name, device_type devtype, bool selectable);

		const char *name() const noexcept { return m_name; }
		device_type devtype() const noexcept { return m_devtype; }
		bool selectable() const noexcept { return m_selectable; }
		const char *default_bios() const noexcept { return m_default_bios; }
		const std::function<void (device_t &)> &machine_config() const noexcept { return m_machine_config; }
		const input_defaults_table *input_device_defaults() const noexcept { return m_input_device_defaults; }
		std::uint32_t clock() const noexcept { return m_clock; }

		slot_option &clock(std::uint32_t clock) noexcept { m_clock = clock; return *this; }
		slot_option &clock(const XTAL &clock)
		{
			// Checked before the value is taken, with the option's name in the text so that a bad
			// crystal can be traced to its card.
			clock.validate(std::string("Configuring slot option ") + m_name);
			// The parameter hides the method of the same name, so this-> is needed to reach the
			// integer overload.
			return this->clock(clock.value());
		}
		slot_option &default_bios(const char *bios) noexcept { m_default_bios = bios; return *this; }
		template <typename T> slot_option &machine_config(T &&config)
		{
			// Replaces any earlier function; two calls do not add up.
			m_machine_config = std::forward<T>(config);
			return *this;
		}
		slot_option &input_device_defaults(const input_defaults_table *defaults) noexcept { m_input_device_defaults = defaults; return *this; }

	private:
		// The pointer is kept, not the text, whereas the map key is a copy. A string literal
		// suits; a temporary buffer would leave this dangling.
		const char *m_name;
		device_type m_devtype;
		bool m_selectable;
		const char *m_default_bios;
		// Empty until set, and calling an empty std::function throws, so test it first.
		std::function<void (device_t &)> m_machine_config;
		const input_defaults_table *m_input_device_defaults;
		std::uint32_t m_clock;
	};

	explicit device_slot_interface(device_t &device);
	~device_slot_interface() override;

	void set_fixed(bool fixed) noexcept { m_fixed = fixed; }
	// Nothing is looked up here, so the default may be named before its option is added;
	// interface_validity_check does the lookup.
	void set_default_option(const char *option) noexcept { m_default_option = option; }
	// Reaches only options added afterwards: with 1000 set, "a" added, 2000 set and "b" added, "a"
	// stays at 1000 and "b" gets 2000.
	void set_default_clock(std::uint32_t clock) noexcept { m_default_clock = clock; }
	std::uint32_t default_clock() const noexcept { return m_default_clock; }
	const char *default_option() const noexcept { return m_default_option; }
	bool fixed() const noexcept { return m_fixed; }
	bool has_selectable_options() const;
	// The map has no defined order, so sort the names wherever the order matters, as in a menu.
	const std::unordered_map<std::string, std::unique_ptr<slot_option>> &option_list() const noexcept { return m_options; }
	const slot_option *option(const char *name) const;

	slot_option &option_add(const char *name, device_type devtype);
	slot_option &option_add_internal(const char *name, device_type devtype);
	// For changing an option's settings during configuration; it must exist.
	slot_option &config_option(const char *name);

	device_t *get_card_device() const noexcept { return m_card_device; }
	void set_card_device(device_t *dev) noexcept { m_card_device = dev; }

	// The card the software would pick; empty leaves the choice alone.
	virtual std::string get_default_card_software(get_default_card_software_hook &hook) const;

protected:
	void interface_validity_check(validity_checker &valid) const override;

private:
	slot_option &add_option(const char *name, device_type devtype, bool selectable);

	// Each option has its own allocation, so references from option_add stay valid while more are
	// added.
	std::unordered_map<std::string, std::unique_ptr<slot_option>> m_options;
	std::uint32_t m_default_clock;
	const char *m_default_option;
	bool m_fixed;
	// Null until set_card_device is called; the slot never deletes it.
	device_t *m_card_device;
};

using slot_interface_enumerator = device_interface_enumerator<device_slot_interface>;

#endif // KIRO_EMU_MEDIA_SLOT_INTERFACE_H
