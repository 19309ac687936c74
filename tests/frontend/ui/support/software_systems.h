// Systems with software lists for the software selector's tests, thread
// tests and benchmark: made in code, each with image devices and lists
// read from the "hashpath" folder the test fills; and the writer of such
// list files.
#ifndef KIRO_TESTS_FRONTEND_UI_SUPPORT_SOFTWARE_SYSTEMS_H
#define KIRO_TESTS_FRONTEND_UI_SUPPORT_SOFTWARE_SYSTEMS_H

#include "emu/machine/system_list.h"
#include "emu/media/image_interface.h"
#include "frontend/ui/selector/system_list.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class emu_options;

namespace swtest {

// An image device taking parts of one software interface.
class soft_image : public device_t, public device_image_interface
{
public:
	soft_image(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	const char *swinterface = nullptr;
	bool must_load = false;
	iodevice_t type = IO_CDROM;

	iodevice_t image_type() const noexcept override { return type; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return false; }
	bool is_creatable() const noexcept override { return false; }
	bool must_be_loaded() const noexcept override { return must_load; }
	bool is_reset_on_load() const noexcept override { return false; }
	const char *image_interface() const noexcept override { return swinterface; }
	const char *file_extensions() const noexcept override { return "chd"; }

protected:
	void device_start() override { }
};

// "cdimono1" ("CD-i Mono-I"): image "cdrom" on "cdi_cdrom", lists "cdi"
//   (own, filter "NTSC") and "cdi_extra" (compatible)
// "plainsys" ("Plain System"): image "cdrom", no software list
// "mustload" ("Must Load"): one image that must be loaded, no list
// "nomatch" ("No Match"): image "cdrom", list "cdi" whose parts the image
//   does not take unless their interface is "cdi_cdrom"; the image takes
//   "other_if" only
// "sys00" ... "sys11": like "cdimono1" with list "cdi" only
//
// They exist while a registered_systems lives (the first one makes them,
// the last one takes their device types out of the program's registry
// again, so that no test leaves them behind); system() and
// sorted_systems() throw without one.
const game_driver &system(const std::string &name);
// every system above, sorted by short name, for the program's list
const std::vector<const game_driver *> &sorted_systems();

struct registered_systems
{
	registered_systems();
	~registered_systems();
	registered_systems(const registered_systems &) = delete;
	registered_systems &operator=(const registered_systems &) = delete;
};

// The program's list is these systems for the life of the object.
struct installed_systems
{
	installed_systems();
	~installed_systems();

	registered_systems registered;
	const game_driver *const *saved;
	std::size_t saved_count;
};

struct entry
{
	entry(std::string n, std::string d, std::string parent = std::string()) :
		name(std::move(n)), description(std::move(d)), cloneof(std::move(parent))
	{
	}

	std::string name;
	std::string description;
	std::string cloneof;
	std::string year = "1992";
	std::string publisher = "Philips";
	std::string interface = "cdi_cdrom";
	std::vector<std::pair<std::string, std::string>> info;
	std::string compatibility; // a part feature, empty for none
};

// the XML text of a software list
std::string list_xml(const std::string &name, const std::string &description, const std::vector<entry> &entries);

// A fresh folder with "hash", "roms" and "ui" below it, removed at the end.
struct folders
{
	folders();
	~folders();

	std::string at(const std::string &rel) const { return (path / rel).string(); }
	void write(const std::string &rel, const std::string &content) const;
	void mkdir(const std::string &rel) const;
	std::string read(const std::string &rel) const;
	bool exists(const std::string &rel) const { return std::filesystem::exists(path / rel); }
	// a list file in "hash"
	void write_list(const std::string &name, const std::string &description, const std::vector<entry> &entries) const
	{
		write("hash/" + name + ".xml", list_xml(name, description, entries));
	}
	// "hashpath" and "rompath" on these folders
	void point(emu_options &options) const;

	std::filesystem::path path;
};

} // namespace swtest

extern const emu::detail::device_type_impl<swtest::soft_image> SWTEST_IMAGE;

#endif
