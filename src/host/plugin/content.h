// The content the host hands over: one disc image or an M3U list of them,
// the disc list built from it and the host's disc-control calls on it.
#ifndef KIRO_HOST_PLUGIN_CONTENT_H
#define KIRO_HOST_PLUGIN_CONTENT_H

#include "emu/media/media_host.h"
#include "host/kit/vazaziza_api.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class running_machine;
class device_image_interface;
namespace util { class core_file; }

namespace disk_control {

extern std::vector<std::string> images; // the discs, in list order
extern unsigned index;                   // selected disc; images.size() is "no disc"
extern unsigned initial_index;           // the host's choice before loading
extern std::string initial_path;         // the path that choice must match
extern bool loaded;                      // built by a successful load
extern bool ejected;                     // the virtual tray is open

// The running machine, if any; the machine manager installs its own.
using machine_finder = running_machine *(*)();
extern machine_finder current_machine;

void clear();

// A file the CD-ROM drive reads, by its own name's extension in any case.
bool has_disc_extension(std::string_view path);

// Reads an M3U list from an open file. Entries are trimmed and relative ones
// are put behind `base`. False with the reason when the list must be
// refused (a line of 4095 characters or more, an entry of another kind),
// and its screen form in `shown` (the entry by its file name alone).
// An empty list is not refused here.
bool read_m3u(util::core_file &file, std::string_view base, std::vector<std::string> &entries, std::string &reason,
		std::string *shown = nullptr);

// Reads the list at `path` whole, then as above with its own folder as
// base; a list that is there but cannot be read whole is refused too.
bool read_m3u_path(std::string_view path, std::vector<std::string> &entries, std::string &reason, std::string *shown = nullptr);

// The content load: builds the list, picks the disc and starts the front
// end on the first load. A refusal logs its reason with the path and shows
// it on the host's screen. A disc the host names that cannot be opened
// gives way to the list's first that can.
bool load(const retro_game_info *info);
void unload();

// What the mounted disc holds (game_identity), 0 when none is mounted.
std::uint64_t media_identity();
// What a state saved now records: the game and the mounted disc (none: the
// drive is empty).
media_host::owner drive_record();

// The list's entry that holds a state's disc: by what each entry holds (read
// once an entry), or for a state of the last build by its path, or as the
// content's only disc. NOT_HELD when no entry does.
constexpr unsigned NOT_HELD = ~0u;
unsigned entry_holding(const media_host::disc &disc);
// Whether the disc in the drive is the one a state records (an empty drive
// is the record of none).
bool mounted_is(const media_host::disc &disc);

// The "cdrom" drive of the running machine, when the list is loaded.
device_image_interface *find_drive();

// The list as the machine sees it: it follows every disc mounted or removed
// while the machine runs (the File Manager's too), names the disc a state
// records, and brings back the disc a state was saved with.
media_host &host_media();

// The host's disc control. A disc the drive cannot open never joins the list
// (a replace of it is refused) nor goes in (an insert of it is refused, the
// disc that was in chosen again), each saying why; a start on a list says
// which of its discs cannot be opened.
bool RETRO_CALLCONV set_eject_state(bool eject);
bool RETRO_CALLCONV get_eject_state();
unsigned RETRO_CALLCONV get_image_index();
bool RETRO_CALLCONV set_image_index(unsigned i);
unsigned RETRO_CALLCONV get_num_images();
bool RETRO_CALLCONV replace_image_index(unsigned i, const retro_game_info *info);
bool RETRO_CALLCONV add_image_index();
bool RETRO_CALLCONV set_initial_image(unsigned i, const char *path);
bool RETRO_CALLCONV get_image_path(unsigned i, char *buffer, std::size_t length);
bool RETRO_CALLCONV get_image_label(unsigned i, char *buffer, std::size_t length);

// Registers the slots with the host (the extended form when offered).
void register_interface();

} // namespace disk_control

#endif // KIRO_HOST_PLUGIN_CONTENT_H
