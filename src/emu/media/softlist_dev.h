// Software list devices: one software list of a machine configuration, the
// lookups of its items, and the ways a part is loaded into an image device.
#ifndef KIRO_EMU_MEDIA_SOFTLIST_DEV_H
#define KIRO_EMU_MEDIA_SOFTLIST_DEV_H

#include "emu/machine/device.h"
#include "emu/media/softlist.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>

class device_image_interface;
class machine_config;
class software_list_device;

enum class software_list_kind
{
	own,
	compatible
};

enum class software_compatibility
{
	compatible,
	incompatible,
	not_compatible
};

// How an image device takes a software part. Each loader exists once.
class software_list_loader
{
public:
	virtual bool load_software(device_image_interface &image, software_list_device &swlist, std::string_view swname, const rom_entry *start_entry) const = 0;
};

// Loads nothing: the default of every image device.
class false_software_list_loader : public software_list_loader
{
public:
	bool load_software(device_image_interface &image, software_list_device &swlist, std::string_view swname, const rom_entry *start_entry) const override;
	static const software_list_loader &instance() noexcept { return s_instance; }

private:
	static const false_software_list_loader s_instance;
};

// Opens the part's file as the image (device_image_interface::load_software).
class image_software_list_loader : public software_list_loader
{
public:
	bool load_software(device_image_interface &image, software_list_device &swlist, std::string_view swname, const rom_entry *start_entry) const override;
	static const software_list_loader &instance() noexcept { return s_instance; }

private:
	static const image_software_list_loader s_instance;
};

// Loads the part's regions through the machine's ROM load manager.
class rom_software_list_loader : public software_list_loader
{
public:
	bool load_software(device_image_interface &image, software_list_device &swlist, std::string_view swname, const rom_entry *start_entry) const override;
	static const software_list_loader &instance() noexcept { return s_instance; }

private:
	static const rom_software_list_loader s_instance;
};

class software_list_device : public device_t
{
public:
	software_list_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock = 0);

	// configuration, fixed before the tree is used
	void set_list_name(std::string list_name) { m_list_name = std::move(list_name); }
	void set_list_type(software_list_kind kind) noexcept { m_list_type = kind; }
	void set_filter(const char *filter) noexcept { m_filter = filter; }

	const std::string &list_name() const noexcept { return m_list_name; }
	software_list_kind list_type() const noexcept { return m_list_type; }
	const char *filter() const noexcept { return m_filter; }
	const std::string &filename() const noexcept { return m_file_name; }

	// what the list file gave; each parses it first
	const std::string &description() { parse(); return m_description; }
	const std::string &errors_string() { parse(); return m_errors; }
	const std::list<software_info> &get_info() { parse(); return m_infolist; }

	// reads the list file once; a missing or broken one is not read again until release()
	void parse();
	// forgets everything parsed; every pointer into the items goes stale
	void release();

	// the item of a name (ASCII case ignored) or the first matching a pattern of "*" and "?"
	const software_info *find(std::string_view name);
	void find_approx_matches(std::string_view name, int matches, const software_info **list, const char *interface);
	software_compatibility is_compatible(const software_part &swpart) const;

	static software_list_device *find_by_name(const machine_config &mconfig, std::string_view name);
	static void display_matches(const machine_config &config, const char *interface, std::string_view name);
	static device_image_interface *find_mountable_image(const machine_config &mconfig, const software_part &part,
			std::function<bool (const device_image_interface &)> filter);
	// the first such device with nothing mounted
	static device_image_interface *find_mountable_image(const machine_config &mconfig, const software_part &part);

protected:
	void device_start() override {}
	void device_validity_check(validity_checker &valid) const override;

	// filled by parse(); a list made in code fills them itself and marks itself parsed
	bool m_parsed = false;
	std::list<software_info> m_infolist;
	std::string m_file_name;
	std::string m_description;
	std::string m_errors;

private:
	std::string m_list_name;
	software_list_kind m_list_type = software_list_kind::own;
	const char *m_filter = nullptr;
	std::string m_parsed_list_name;

	// reads the list, prints every finding and releases it again
	void internal_validity_check(validity_checker &valid);
};

inline const emu::detail::device_type_impl<software_list_device> SOFTWARE_LIST(
		&emu::detail::create_device<software_list_device>, typeid(software_list_device), "software_list", "Software List",
		"src/emu/softlist_dev", software_list_device::unemulated_features(), software_list_device::imperfect_features());

using software_list_device_enumerator = device_type_enumerator<software_list_device>;

#endif // KIRO_EMU_MEDIA_SOFTLIST_DEV_H
