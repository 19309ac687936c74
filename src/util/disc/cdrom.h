// CD images: the table of contents, frame addressing (logical and stored
// order) and sector reads in raw or cooked form, over a set of track files
// named by a description file, or over a CHD. Also the ECMA-130 sector
// parity. All functions are free functions over a cdrom_file pointer.
#ifndef KIRO_UTIL_DISC_CDROM_H
#define KIRO_UTIL_DISC_CDROM_H

#include <cstdint>
#include <functional>
#include <system_error>
#include <vector>

class chd_file;

constexpr std::uint32_t CD_MAX_TRACKS = 99;
constexpr std::uint32_t CD_MAX_SECTOR_DATA = 2352;
constexpr std::uint32_t CD_MAX_SUBCODE_DATA = 96;
constexpr std::uint32_t CD_FRAME_SIZE = CD_MAX_SECTOR_DATA + CD_MAX_SUBCODE_DATA;
constexpr std::uint32_t CD_FRAMES_PER_SECOND = 75;
constexpr std::uint32_t CD_FRAMES_PER_MINUTE = 60 * CD_FRAMES_PER_SECOND;
constexpr std::uint32_t CD_LEADOUT_TRACK = 0xaa;

// Track types; the value also picks the stored bytes per frame.
enum
{
	CD_TRACK_MODE1 = 0,         // 2048 bytes of user data
	CD_TRACK_MODE1_RAW,         // 2352 bytes, whole sector
	CD_TRACK_MODE2,             // 2336 bytes, sector behind sync and header
	CD_TRACK_MODE2_FORM1,       // 2048 bytes of form 1 user data
	CD_TRACK_MODE2_FORM2,       // 2324 bytes of form 2 user data
	CD_TRACK_MODE2_FORM_MIX,    // 2336 bytes with subheader
	CD_TRACK_MODE2_RAW,         // 2352 bytes, whole sector
	CD_TRACK_AUDIO,             // 2352 bytes of 16-bit stereo samples
	CD_TRACK_RAW_DONTCARE       // read request: the form the track stores
};

enum
{
	CD_SUB_NORMAL = 0,          // 96 bytes, cooked
	CD_SUB_RAW,                 // 96 bytes, raw interleaved
	CD_SUB_NONE
};

// cdrom_toc::flags
constexpr std::uint32_t CD_FLAG_GDROM = 0x00000001;
constexpr std::uint32_t CD_FLAG_GDROMLE = 0x00000002;   // legacy GD-ROM metadata, audio little-endian

// Tags of the CD metadata of a CHD.
constexpr std::uint32_t CDROM_OLD_METADATA_TAG = 0x43484344;       // "CHCD"
constexpr std::uint32_t CDROM_TRACK_METADATA_TAG = 0x43485452;     // "CHTR"
constexpr std::uint32_t CDROM_TRACK_METADATA2_TAG = 0x43485432;    // "CHT2"
constexpr std::uint32_t GDROM_OLD_METADATA_TAG = 0x43484754;       // "CHGT"
constexpr std::uint32_t GDROM_TRACK_METADATA_TAG = 0x43484744;     // "CHGD"

struct cdrom_track_info
{
	std::uint32_t track_type = 0;
	std::uint32_t subcode_type = 0;
	std::uint32_t data_size = 0;            // stored data bytes per frame
	std::uint32_t subcode_size = 0;         // stored subcode bytes per frame
	std::uint32_t frames = 0;               // stored frames, a stored pregap included
	std::uint32_t extra_frames = 0;         // CHD padding to a multiple of 4 frames
	std::uint32_t pregap = 0;
	std::uint32_t postgap = 0;
	std::uint32_t pregap_type = 0;
	std::uint32_t pregap_subcode_type = 0;
	std::uint32_t pregap_data_size = 0;     // 0: the pregap frames are not stored
	std::uint32_t pregap_subcode_size = 0;
	std::uint32_t pad_frames = 0;           // padding after the track (GD-ROM)
	std::uint32_t split_frames = 0;         // frames lying in the next file (GD-ROM)
	std::uint32_t logical_start = 0;        // first logical frame behind the pregap
	std::uint32_t physical_start = 0;       // first frame in stored order
	std::uint32_t chd_start = 0;
	std::uint32_t logical_frames = 0;
	std::uint32_t density_area = 0;         // 0 single density, 1 high density
};

struct cdrom_toc
{
	std::uint32_t numtrks = 0;
	std::uint32_t flags = 0;
	// one more than the tracks: the record behind the last track is the lead-out
	cdrom_track_info tracks[CD_MAX_TRACKS + 1];
};

struct cdrom_file;

// Opens; null on failure (a description-file open says why as an error).
cdrom_file *cdrom_open(char const *inputfile);
// the same, with the reason of a failure and its text (the file by its whole
// path, and the cause); `shown`, when given, gets the text with the file
// named alone, as a screen shows it
cdrom_file *cdrom_open(char const *inputfile, std::error_condition &err, std::string &message, std::string *shown = nullptr);
cdrom_file *cdrom_open(chd_file *chd);
void cdrom_close(cdrom_file *file);

// Reads one frame (logical block address, or stored order when phys is
// set) in the form datatype asks for; 1 on success, 0 otherwise.
int cdrom_read_data(cdrom_file *file, std::uint32_t lbasector, void *buffer, std::uint32_t datatype, bool phys = false);
// What a frame's read met: the frame; no frame, as the image holds none
// there (its file ends before it, its part of a CHD is damaged, the form
// asked for is not the track's), the same at every read; or a read that
// failed, which may pass when tried again.
enum class cdrom_frame_read { READ, NOT_HELD, FAILED };
// cdrom_read_data telling which; `err` holds a failed read's cause.
cdrom_frame_read cdrom_read_data_checked(cdrom_file *file, std::uint32_t lbasector, void *buffer, std::uint32_t datatype,
		std::error_condition &err, bool phys = false);
int cdrom_read_subcode(cdrom_file *file, std::uint32_t lbasector, void *buffer, bool phys = false);

std::uint32_t cdrom_get_track(cdrom_file *file, std::uint32_t frame);
std::uint32_t cdrom_get_track_start(cdrom_file *file, std::uint32_t track);
std::uint32_t cdrom_get_track_start_phys(cdrom_file *file, std::uint32_t track);
int cdrom_get_last_track(cdrom_file *file);
int cdrom_get_adr_control(cdrom_file *file, int track);
int cdrom_get_track_type(cdrom_file *file, int track);
cdrom_toc const *cdrom_get_toc(cdrom_file *file);
chd_file *cdrom_get_chd(cdrom_file *file);

// Type strings: an unknown string changes nothing.
void cdrom_get_info_from_type_string(char const *typestring, std::uint32_t *trktype, std::uint32_t *datasize);
void cdrom_convert_type_string_to_track_info(char const *typestring, cdrom_track_info *info);
void cdrom_convert_type_string_to_pregap_info(char const *typestring, cdrom_track_info *info);
void cdrom_convert_subtype_string_to_track_info(char const *typestring, cdrom_track_info *info);
void cdrom_convert_subtype_string_to_pregap_info(char const *typestring, cdrom_track_info *info);
char const *cdrom_get_type_string(std::uint32_t trktype);
char const *cdrom_get_subtype_string(std::uint32_t subtype);

std::error_condition cdrom_parse_metadata(chd_file *chd, cdrom_toc *toc);
std::error_condition cdrom_write_metadata(chd_file *chd, cdrom_toc const *toc);

// The TOC from CD metadata entries, whatever holds them: find fills data
// with entry index of tag and returns false when there is none.
using cdrom_metadata_finder = std::function<bool (std::uint32_t tag, std::uint32_t index, std::vector<std::uint8_t> &data)>;
std::error_condition cdrom_parse_metadata(cdrom_metadata_finder const &find, cdrom_toc *toc);
// The metadata entries a TOC is written as, in order: tag and text (with
// its terminator); nothing for an empty TOC.
struct cdrom_metadata_entry
{
	std::uint32_t tag;
	std::uint32_t index;
	std::vector<std::uint8_t> data;
};
std::vector<cdrom_metadata_entry> cdrom_metadata_entries(cdrom_toc const &toc);

// ECMA-130 P and Q parity of a 2352-byte sector.
bool ecc_verify(std::uint8_t const *sector);
void ecc_generate(std::uint8_t *sector);
void ecc_clear(std::uint8_t *sector);

#endif // KIRO_UTIL_DISC_CDROM_H
