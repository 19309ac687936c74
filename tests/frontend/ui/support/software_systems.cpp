// Test systems with software lists.
#include "software_systems.h"

#include "emu/machine/driver_device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/media/romentry.h"
#include "emu/media/softlist_dev.h"

#include "support/scoped_device_types.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

DEFINE_DEVICE_TYPE(SWTEST_IMAGE, swtest::soft_image, "swtest_image", "Software Test Image")

namespace swtest {

soft_image::soft_image(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, SWTEST_IMAGE, tag, owner, clock),
	device_image_interface(mconfig, *this)
{
}

namespace {

constexpr tiny_rom_entry NO_ROMS[] = {
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};

soft_image &add_image(machine_config &config, const char *tag, const char *swinterface)
{
	soft_image &image = *config.device_add(tag, SWTEST_IMAGE, 0);
	image.swinterface = swinterface;
	return image;
}

void add_list(machine_config &config, const char *tag, const char *name, software_list_kind kind, const char *filter = nullptr)
{
	software_list_device &list = *config.device_add(tag, SOFTWARE_LIST, 0);
	list.set_list_name(name);
	list.set_list_type(kind);
	if (filter)
		list.set_filter(filter);
}

void cdimono1_devices(machine_config &config, device_t &)
{
	add_image(config, "cdrom", "cdi_cdrom");
	add_list(config, "cd_list", "cdi", software_list_kind::own, "NTSC");
	add_list(config, "extra_list", "cdi_extra", software_list_kind::compatible);
}

void plain_devices(machine_config &config, device_t &)
{
	add_image(config, "cdrom", "cdi_cdrom");
}

void mustload_devices(machine_config &config, device_t &)
{
	add_image(config, "cart", "cdi_cart").must_load = true;
}

void nomatch_devices(machine_config &config, device_t &)
{
	add_image(config, "cdrom", "other_if");
	add_list(config, "cd_list", "cdi", software_list_kind::own);
}

void single_list_devices(machine_config &config, device_t &)
{
	add_image(config, "cdrom", "cdi_cdrom");
	add_list(config, "cd_list", "cdi", software_list_kind::own);
}

// Owns all that the test systems point to. Texts and drivers live in deques because emplace_back
// there leaves earlier elements where they are: device types keep pointers into the strings, and
// by_name and sorted keep addresses of drivers. In a vector, growth would move the elements and
// leave those pointers dangling.
struct storage
{
	storage()
	{
		add("cdimono1", "CD-i Mono-I", &cdimono1_devices);
		add("plainsys", "Plain System", &plain_devices);
		add("mustload", "Must Load", &mustload_devices);
		add("nomatch", "No Match", &nomatch_devices);
		for (int i = 0; i < 12; ++i)
		{
			char name[8];
			std::snprintf(name, sizeof(name), "sys%02d", i);
			add(name, std::string("System ") + name, &single_list_devices);
		}
		// Runs after the last add(), so the table is complete: cdimono1, mustload, nomatch,
		// plainsys, then sys00 to sys11. The numbers are padded to two digits, so strcmp order is
		// also numeric order.
		for (const game_driver &d : drivers)
			sorted.push_back(&d);
		std::sort(sorted.begin(), sorted.end(), [] (const game_driver *a, const game_driver *b) { return std::strcmp(a->name, b->name) < 0; });
	}

	void add(const std::string &name, const std::string &title, game_driver::machine_creator_wrapper creator)
	{
		const char *const n = texts.emplace_back(name).c_str();
		const char *const t = texts.emplace_back(title).c_str();
		const auto &type = types.add(&emu::detail::create_driver<driver_device>, typeid(driver_device), n, t, "tests/frontend/ui",
				device_feature::type(0), device_feature::type(0));
		game_driver &d = drivers.emplace_back(game_driver{ type, "0", "1992", "Philips", creator, nullptr, nullptr,
				NO_ROMS, nullptr, nullptr, 0x10, { } });
		// Copies at most one character less than the array holds, so the zero left in the last
		// byte by the empty initializer ends the name even when it is cut.
		std::strncpy(d.name, n, sizeof(d.name) - 1);
		by_name.emplace(name, &d);
	}

	// Declaration order matters, as members are destroyed in reverse: the drivers go before the
	// types they refer to, and the types before the texts their names point into.
	std::deque<std::string> texts;
	testsupport::scoped_device_types<> types;
	std::deque<game_driver> drivers;
	std::map<std::string, const game_driver *> by_name;
	std::vector<const game_driver *> sorted;
};

std::mutex s_lock;
storage *s_storage = nullptr;
int s_users = 0;

// Takes no lock itself; the caller's registered_systems object keeps the count above zero and so
// the storage alive. Without one, it throws rather than building the systems unasked.
storage &systems()
{
	if (!s_storage)
		throw std::logic_error("the software test systems are used without a swtest::registered_systems");
	return *s_storage;
}

// Works through the source one character at a time, so the ampersand of an inserted entity is not
// escaped again: R&B becomes R&amp;B.
std::string escaped(const std::string &text)
{
	std::string result;
	for (char c : text)
	{
		switch (c)
		{
		case '&': result += "&amp;"; break;
		case '<': result += "&lt;"; break;
		case '>': result += "&gt;"; break;
		case '"': result += "&quot;"; break;
		default: result += c; break;
		}
	}
	return result;
}

} // anonymous namespace

const game_driver &system(const std::string &name)
{
	const auto found = systems().by_name.find(name);
	if (found == systems().by_name.end())
		throw std::runtime_error("no test system " + name);
	return *found->second;
}

const std::vector<const game_driver *> &sorted_systems()
{
	return systems().sorted;
}

// Objects may overlap: the first one builds the storage, later ones only raise the count, and the
// last destructor frees it.
registered_systems::registered_systems()
{
	const std::lock_guard<std::mutex> lock(s_lock);
	if (!s_users++)
		s_storage = new storage;
}

registered_systems::~registered_systems()
{
	const std::lock_guard<std::mutex> lock(s_lock);
	if (!--s_users)
	{
		delete s_storage;
		s_storage = nullptr;
	}
}

// The old table is saved in the initializers, before the body replaces it, and the destructor puts
// it back, so nested objects must end in reverse order. A registered_systems must already exist,
// or sorted_systems() throws.
installed_systems::installed_systems() :
	saved(driver_list::s_drivers_sorted),
	saved_count(driver_list::s_driver_count)
{
	driver_list::set_table(sorted_systems().data(), sorted_systems().size());
}

installed_systems::~installed_systems()
{
	driver_list::set_table(saved, saved_count);
}

std::string list_xml(const std::string &name, const std::string &description, const std::vector<entry> &entries)
{
	std::string xml = "<?xml version=\"1.0\"?>\n<softwarelist name=\"" + escaped(name) + "\" description=\"" + escaped(description) + "\">\n";
	for (const entry &e : entries)
	{
		xml += "\t<software name=\"" + escaped(e.name) + "\"";
		if (!e.cloneof.empty())
			xml += " cloneof=\"" + escaped(e.cloneof) + "\"";
		xml += ">\n";
		xml += "\t\t<description>" + escaped(e.description) + "</description>\n";
		xml += "\t\t<year>" + escaped(e.year) + "</year>\n";
		xml += "\t\t<publisher>" + escaped(e.publisher) + "</publisher>\n";
		for (const auto &[key, value] : e.info)
			xml += "\t\t<info name=\"" + escaped(key) + "\" value=\"" + escaped(value) + "\"/>\n";
		xml += "\t\t<part name=\"cdrom\" interface=\"" + escaped(e.interface) + "\">\n";
		if (!e.compatibility.empty())
			xml += "\t\t\t<feature name=\"compatibility\" value=\"" + escaped(e.compatibility) + "\"/>\n";
		xml += "\t\t</part>\n\t</software>\n";
	}
	xml += "</softwarelist>\n";
	return xml;
}

folders::folders()
{
	static int serial = 0;
	// The process id keeps test processes running at once apart, and the serial keeps objects
	// within one process apart. Leftovers from an earlier process with the same id are removed
	// next, so each object starts with empty folders.
	path = std::filesystem::temp_directory_path() / ("kiro_selsoft_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
	std::filesystem::remove_all(path);
	for (const char *sub : { "hash", "roms", "ui" })
		std::filesystem::create_directories(path / sub);
}

folders::~folders()
{
	std::error_code ec;
	// The error_code overload reports failure without throwing; an exception leaving a destructor
	// would end the program.
	std::filesystem::remove_all(path, ec);
}

void folders::write(const std::string &rel, const std::string &content) const
{
	const std::filesystem::path p = path / rel;
	std::filesystem::create_directories(p.parent_path());
	// The stream is a temporary, so the file is flushed and closed when this statement ends and
	// can be read at once.
	std::ofstream(p, std::ios::binary) << content;
}

void folders::mkdir(const std::string &rel) const
{
	std::filesystem::create_directories(path / rel);
}

// A file that cannot be opened gives an empty string, the same result as an empty file.
std::string folders::read(const std::string &rel) const
{
	std::ifstream in(path / rel, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

// The ui folder is created with the others but not set here.
void folders::point(emu_options &options) const
{
	options.set_value("hashpath", at("hash"), 151);
	options.set_value("rompath", at("roms"), 151);
}

} // namespace swtest
