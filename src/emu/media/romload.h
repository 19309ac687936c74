// ROM loading as the machine's start-up creates it; its construction loads
// and verifies every region. Also the walk over the regions of a ROM
// definition and the folders of a software item.
#ifndef KIRO_EMU_MEDIA_ROMLOAD_H
#define KIRO_EMU_MEDIA_ROMLOAD_H

#include "emu/media/romentry.h"
#include "util/hash_collection.h"

#include "util/disc/chd.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string_view>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

class device_t;
class emu_file;
class emu_options;
class machine_config;
class memory_region;
class running_machine;
class software_info;
struct game_driver;
enum endianness_t : std::uint8_t;
class software_list_device;

// The largest ROM region the loader allocates: a definition or software
// list asking for more is refused with a definition error.
constexpr std::uint32_t ROM_REGION_MAX_LENGTH = 0x4000000;

// Walks over an expanded definition. A region ends at the next region,
// parameter or end row; BIOS and parameter rows may precede the regions.
const rom_entry *rom_first_region(const device_t &device);
const rom_entry *rom_first_region(const rom_entry *romp);
// the next region header after a region, or null at the end of the list
const rom_entry *rom_next_region(const rom_entry *romp);
// file rows of a region; reloads, continues, skips, fills and copies are
// stepped over
const rom_entry *rom_first_file(const rom_entry *romp);
const rom_entry *rom_next_file(const rom_entry *romp);
const rom_entry *rom_first_parameter(const device_t &device);
const rom_entry *rom_next_parameter(const rom_entry *romp);
// the largest of the file's load passes (each with its continues and skips)
std::uint32_t rom_file_size(const rom_entry *romp);

// One open disk image, kept for the machine's life under its region tag.
class open_chd
{
public:
	explicit open_chd(std::string_view region) : m_region(region) { }

	const std::string &region() const noexcept { return m_region; }
	chd_file &chd() noexcept { return m_diffchd.opened() ? m_diffchd : m_origchd; }
	chd_file &orig_chd() noexcept { return m_origchd; }
	chd_file &diff_chd() noexcept { return m_diffchd; }

private:
	std::string m_region;
	chd_file m_origchd;
	chd_file m_diffchd;
};

class rom_load_manager
{
public:
	// each call gives the entries of the next related definition, or null
	using parent_walker = std::function<const rom_entry *()>;

	// Loads and verifies every region; throws emu_fatalerror when the
	// machine cannot start (exit code 2 for missing required files).
	explicit rom_load_manager(running_machine &machine);

	running_machine &machine() const noexcept { return m_machine; }

	int warnings() const noexcept { return m_warnings; }
	int knownbad() const noexcept { return m_knownbad; }
	int errors() const noexcept { return m_errors; }
	int roms_loaded() const noexcept { return m_romsloaded; }
	int roms_total() const noexcept { return m_romstotal; }
	std::uint64_t loaded_size() const noexcept { return m_romsloadedsize; }
	std::uint64_t total_size() const noexcept { return m_romstotalsize; }
	const std::string &error_text() const noexcept { return m_errorstring; }
	const std::string &software_load_warnings_message() const noexcept { return m_softwarningstring; }

	// the image of the first disk opened for exactly this region tag
	chd_file *get_disk_handle(std::string_view region);
	// where a CD-ROM drive's disc from a software part lives: the region the
	// part's "cdrom" disk area makes below the drive
	static std::string cdrom_disk_region(const device_t &drive);
	std::error_condition set_disk_handle(std::string_view region, const char *fullpath);
	const std::list<open_chd> &chd_files() const noexcept { return m_chd_list; }

	// finds and opens a system or device entry's disk image
	static std::error_condition open_disk_image(const emu_options &options, const device_t &device, const rom_entry *romp, chd_file &image_chd);
	// finds and opens a software entry's disk image
	static std::error_condition open_disk_image(const emu_options &options, software_list_device &swlist, const software_info &swinfo, const rom_entry *romp, chd_file &image_chd);

	// loads the regions of one software part for an image device; throws
	// emu_fatalerror like the machine load when required files are missing
	void load_software_part_region(device_t &device, software_list_device &swlist, std::string_view swname, const rom_entry *start_region);

	// the folders searched for a software item's files: list/item for the
	// item and each of its parents, then the bare item names
	static std::vector<std::string> get_software_searchpath(software_list_device &swlist, const software_info &swinfo);

	// A required file that a start could not use: not there, or there and
	// not readable.
	struct unusable_file
	{
		std::string name;
		bool unreadable = false;
		bool operator==(const unusable_file &) const = default;
	};
	using unusable_files = std::vector<unusable_file>;

	// The required files of the device's BIOS `bios` (counted from 1) that a
	// start could not use; the rows every BIOS shares are left out.
	static unusable_files unusable_bios_files(const emu_options &options, const device_t &device, std::uint8_t bios);
	// The required ROM files that a machine of this configuration could
	// not use at its start, with the BIOS each device would start with.
	static unusable_files unusable_start_files(const machine_config &config);
	// Names for one line on screen, within about `room` characters:
	// "a, b and 2 more".
	static std::string name_files(const std::vector<std::string> &names, std::size_t room);
	// "a, b not found; c cannot be read", each list within about `room`
	static std::string describe_files(const unusable_files &files, std::size_t room = std::string::npos);

private:
	using searchpath_list = std::vector<std::vector<std::string>>;

	static std::error_condition do_open_disk(const emu_options &options, const searchpath_list &searchpath, const rom_entry *romp, chd_file &chd, parent_walker next_parent);
	static parent_walker next_parent_system(const game_driver &system);
	void process_disk_entries(const searchpath_list &searchpath, std::string_view regiontag, const rom_entry *region, const parent_walker &next_parent);
	std::error_condition open_disk_diff(const emu_options &options, const rom_entry *romp, chd_file &source, chd_file &diff_chd);
	static std::vector<std::string> make_software_searchpath(software_list_device &swlist, const software_info &swinfo, std::vector<const software_info *> &parents);
	static parent_walker next_parent_software(const std::vector<const software_info *> &parents);
	static std::vector<std::pair<device_t *, std::string>> bios_choices(const emu_options &options, device_t &root);
	static std::uint8_t bios_by_choice(const device_t &device, std::string_view choice);
	static unusable_files unusable_files_of(const emu_options &options, const device_t &device, std::uint8_t bios, bool shared_rows);
	static std::uint8_t starting_bios(const emu_options &options, const device_t &device, std::uint8_t chosen, unusable_files &chosen_unusable);
	void fall_back_bios(device_t &device);
	void normalize_flags_for_device(std::string_view rgntag, std::uint8_t &width, endianness_t &endian);
	void determine_bios_rom(device_t &device, std::string_view specbios);
	void count_roms();
	void process_region_list();
	void process_rom_entries(const searchpath_list &searchpath, std::uint8_t bios, const rom_entry *parent_region, const rom_entry *romp, bool from_list);
	// null when no place yields the file; `unopened` then says why one that
	// is there would not open, and where it is
	std::unique_ptr<emu_file> open_rom_file(const searchpath_list &searchpath, const rom_entry *romp, std::vector<std::string> &tried, bool from_list,
			std::string &unopened);
	std::uint32_t read_rom_data(emu_file *file, const rom_entry *parent_region, const rom_entry *romp);
	std::uint32_t rom_fread(emu_file *file, std::uint8_t *buffer, std::uint32_t length, const rom_entry *parent_region);
	void fill_rom_data(const rom_entry *romp);
	void copy_rom_data(const rom_entry *romp);
	void verify_length_and_hash(emu_file *file, std::string_view name, std::uint32_t explength, const util::hash_collection &hashes);
	void dump_wrong_and_correct_checksums(const util::hash_collection &hashes, const util::hash_collection &acthashes);
	void handle_unread_file(const rom_entry *romp, std::error_condition err, const std::string &path);
	void handle_missing_file(const rom_entry *romp, const std::vector<std::string> &tried, std::error_condition chderr,
			const std::string &unopened = std::string());
	void display_loading_rom_message(const char *name, bool from_list);
	void region_post_process(memory_region *region, bool invert);
	void display_rom_load_results(bool from_list);
	std::string stop_text() const;
	void fill_random(std::uint8_t *base, std::uint32_t length);

	running_machine &m_machine;
	int m_warnings = 0;
	int m_knownbad = 0;
	int m_errors = 0;
	int m_romsloaded = 0;
	int m_romstotal = 0;
	std::uint64_t m_romsloadedsize = 0;
	std::uint64_t m_romstotalsize = 0;
	memory_region *m_region = nullptr;
	std::string m_errorstring;
	std::vector<std::string> m_searched_folders;   // for the missing files, in search order
	std::vector<std::string> m_missing_names;      // the required files not found, for the screen
	std::vector<std::string> m_unopened_names;     // those there that would not open
	std::vector<std::string> m_unread_names;       // those opened that could not be read whole
	std::string m_softwarningstring;
	std::list<open_chd> m_chd_list;
};

#endif // KIRO_EMU_MEDIA_ROMLOAD_H
