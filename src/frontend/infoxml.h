// The machine-information document: every system and device type the
// program knows, as one XML document with its own DTD.
#ifndef KIRO_FRONTEND_INFOXML_H
#define KIRO_FRONTEND_INFOXML_H

#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"

#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

class ioport_condition;
class ioport_list;
class machine_config;
struct game_driver;
struct tiny_rom_entry;

namespace util { class hash_collection; }

namespace util { class task_runner; }

class info_xml_creator
{
public:
	// Takes a name and a "done" flag; setting the flag ends the offers.
	using filter_func = std::function<bool (const char *shortname, bool &done)>;

	struct device_type_compare
	{
		bool operator()(const emu::detail::device_type_impl_base *a, const emu::detail::device_type_impl_base *b) const noexcept;
	};
	using device_type_set = std::set<const emu::detail::device_type_impl_base *, device_type_compare>;

	// Called after every launch with the running and the held (running or
	// waiting to be written) batch counts; tests check the limits with it.
	using launch_hook = std::function<void (unsigned running, unsigned held)>;

	static constexpr unsigned BATCH_SIZE = 20;
	static constexpr int CONFIG_VERSION = 10;

	// The caller's options are not read: the listing never depends on them.
	info_xml_creator(const emu_options &options, bool dtd = true);
	info_xml_creator(const emu_options &options, bool dtd, util::task_runner &runner);
	~info_xml_creator();

	void output(std::ostream &out, const std::vector<std::string> &patterns);
	void output(std::ostream &out, const filter_func &filter = filter_func(), bool include_devices = true);

	void set_launch_hook(launch_hook hook) { m_launch_hook = std::move(hook); }

	static const char *feature_name(device_feature::type type);
	// the type of a system of the list, which is no device type of its own
	static bool is_system_type(const emu::detail::device_type_impl_base &type);
	static const char *dtd_template();

private:
	struct batch_state;

	void write_head(std::ostream &out, bool &head_written) const;
	void output_devices(std::ostream &out, const device_type_set *types);

	emu_options m_lookup_options;
	bool m_dtd;
	util::task_runner *m_runner;
	launch_hook m_launch_hook;
};

// the element writers, one system or one device type each
namespace infoxml {

struct feature_sets
{
	device_feature::type unemulated = device_feature::NONE;
	device_feature::type imperfect = device_feature::NONE;
};

void output_system(std::ostream &out, const game_driver &driver, machine_config &config,
		info_xml_creator::device_type_set *types);
void output_device(std::ostream &out, machine_config &config, const emu::detail::device_type_impl_base &type);
void output_features(std::ostream &out, const emu::detail::device_type_impl_base &type, const feature_sets &overall);
void output_driver(std::ostream &out, std::uint32_t flags, const feature_sets &overall);

// BIOS sets, ROMs and disks, screens
void output_bios(std::ostream &out, device_t &device);
// merge names from parents are sought for a system's own device
void output_rom(std::ostream &out, machine_config &config, const game_driver *system, device_t &device);
const char *get_merge_name(const tiny_rom_entry *rows, const util::hash_collection &hashes);
void output_display(std::ostream &out, device_t &root, std::string_view root_tag);

// inputs: players of later devices continue after those of earlier ones
void renumber_players(device_t &root, ioport_list &portlist);
void output_input(std::ostream &out, const ioport_list &portlist);
void output_switches(std::ostream &out, const ioport_list &portlist, std::string_view root_tag, std::uint32_t type,
		const char *outertag, const char *loctag, const char *innertag);
void output_ioport_condition(std::ostream &out, const ioport_condition &condition, unsigned indent);
void output_ports(std::ostream &out, const ioport_list &portlist);
void output_adjusters(std::ostream &out, const ioport_list &portlist);

// media devices, slots and software lists
void output_images(std::ostream &out, device_t &root, std::string_view root_tag);
void output_slots(std::ostream &out, machine_config &config, device_t &root, std::string_view root_tag,
		info_xml_creator::device_type_set *types);
void output_software_lists(std::ostream &out, device_t &root, std::string_view root_tag);

void output_device_refs(std::ostream &out, device_t &root);
void output_chips(std::ostream &out, device_t &root, std::string_view root_tag);
void output_sound(std::ostream &out, device_t &root);
bool has_sound(device_t &root);

// the tag shown for a full tag under an element's root tag
std::string relative_tag(std::string_view tag, std::string_view root_tag);

} // namespace infoxml

#endif // KIRO_FRONTEND_INFOXML_H
