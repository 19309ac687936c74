// The vazaziza host interface as this plug-in uses it: constants, records and
// function types of the binary interface, declared in plain C so that the
// host and the plug-in agree on every size and offset.
#ifndef KIRO_HOST_KIT_VAZAZIZA_API_H
#define KIRO_HOST_KIT_VAZAZIZA_API_H

#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(__i386__) || defined(_M_IX86)
#if defined(_MSC_VER)
// 32-bit x86 has several calling conventions, and caller and callee must agree on one or the stack
// is left wrong. With this one the caller removes the arguments, which the variadic log function
// needs. Other targets leave the macro empty.
#define RETRO_CALLCONV __cdecl
#else
#define RETRO_CALLCONV __attribute__((cdecl))
#endif
#else
#define RETRO_CALLCONV
#endif

#if defined(_WIN32) || defined(__CYGWIN__) || defined(__MINGW32__)
#if defined(_MSC_VER)
// Puts the entry points into the DLL's export table, where the host can find them by name.
#define RETRO_API __declspec(dllexport)
#else
#define RETRO_API __attribute__((__dllexport__))
#endif
#else
// Keeps the entry points visible even when the rest is built with hidden visibility.
#define RETRO_API __attribute__((__visibility__("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- versions and request flags --------------------------------------------
#define RETRO_API_VERSION 1
// Both flags lie above the largest plain request number below, 68, so they can be joined to a
// number with OR and masked off again without changing it.
#define RETRO_ENVIRONMENT_EXPERIMENTAL 0x10000
#define RETRO_ENVIRONMENT_PRIVATE 0x20000

// ---- pixel formats ----------------------------------------------------------
enum retro_pixel_format
{
	RETRO_PIXEL_FORMAT_0RGB1555 = 0,
	RETRO_PIXEL_FORMAT_XRGB8888 = 1,
	RETRO_PIXEL_FORMAT_RGB565 = 2,
	// INT_MAX makes the enum as wide as an int on the compilers in use; the asserts at the end
	// check this. The other large end values do the same.
	RETRO_PIXEL_FORMAT_UNKNOWN = INT_MAX
};

// ---- regions ----------------------------------------------------------------
#define RETRO_REGION_NTSC 0
#define RETRO_REGION_PAL 1

// ---- devices ----------------------------------------------------------------
#define RETRO_DEVICE_TYPE_SHIFT 8
// The low eight bits hold the base device, so the mask is 0xff.
#define RETRO_DEVICE_MASK ((1 << RETRO_DEVICE_TYPE_SHIFT) - 1)
// Adding 1 keeps subclass 0 distinct from the plain device: base 1 with id 0 gives 0x101, with id
// 1 it gives 0x201. Masking either with RETRO_DEVICE_MASK gives back 1.
#define RETRO_DEVICE_SUBCLASS(base, id) ((((id) + 1) << RETRO_DEVICE_TYPE_SHIFT) | (base))

#define RETRO_DEVICE_NONE 0
#define RETRO_DEVICE_JOYPAD 1
#define RETRO_DEVICE_MOUSE 2
#define RETRO_DEVICE_KEYBOARD 3
#define RETRO_DEVICE_LIGHTGUN 4
#define RETRO_DEVICE_ANALOG 5
#define RETRO_DEVICE_POINTER 6

// Button ids run from 0 to 15, so one bit for each of them fits the 16-bit result of
// retro_input_state_t.
#define RETRO_DEVICE_ID_JOYPAD_B 0
#define RETRO_DEVICE_ID_JOYPAD_Y 1
#define RETRO_DEVICE_ID_JOYPAD_SELECT 2
#define RETRO_DEVICE_ID_JOYPAD_START 3
#define RETRO_DEVICE_ID_JOYPAD_UP 4
#define RETRO_DEVICE_ID_JOYPAD_DOWN 5
#define RETRO_DEVICE_ID_JOYPAD_LEFT 6
#define RETRO_DEVICE_ID_JOYPAD_RIGHT 7
#define RETRO_DEVICE_ID_JOYPAD_A 8
#define RETRO_DEVICE_ID_JOYPAD_X 9
#define RETRO_DEVICE_ID_JOYPAD_L 10
#define RETRO_DEVICE_ID_JOYPAD_R 11
#define RETRO_DEVICE_ID_JOYPAD_L2 12
#define RETRO_DEVICE_ID_JOYPAD_R2 13
#define RETRO_DEVICE_ID_JOYPAD_L3 14
#define RETRO_DEVICE_ID_JOYPAD_R3 15
// Lies outside the button ids, so it cannot be confused with a single button.
#define RETRO_DEVICE_ID_JOYPAD_MASK 256

// These go into the index argument of retro_input_state_t, while the axis goes into id.
#define RETRO_DEVICE_INDEX_ANALOG_LEFT 0
#define RETRO_DEVICE_INDEX_ANALOG_RIGHT 1
#define RETRO_DEVICE_INDEX_ANALOG_BUTTON 2
#define RETRO_DEVICE_ID_ANALOG_X 0
#define RETRO_DEVICE_ID_ANALOG_Y 1

// Ids have a meaning only together with their device: 2 is the left button of a mouse, the trigger
// of a light gun, select on a joypad and the pressed state of a pointer.
#define RETRO_DEVICE_ID_MOUSE_X 0
#define RETRO_DEVICE_ID_MOUSE_Y 1
#define RETRO_DEVICE_ID_MOUSE_LEFT 2
#define RETRO_DEVICE_ID_MOUSE_RIGHT 3
#define RETRO_DEVICE_ID_MOUSE_WHEELUP 4
#define RETRO_DEVICE_ID_MOUSE_WHEELDOWN 5
#define RETRO_DEVICE_ID_MOUSE_MIDDLE 6
#define RETRO_DEVICE_ID_MOUSE_HORIZ_WHEELUP 7
#define RETRO_DEVICE_ID_MOUSE_HORIZ_WHEELDOWN 8
#define RETRO_DEVICE_ID_MOUSE_BUTTON_4 9
#define RETRO_DEVICE_ID_MOUSE_BUTTON_5 10

// The numbers are not contiguous: 0, 1 and 5 have no name here, so a loop over the ids has to
// allow for gaps.
#define RETRO_DEVICE_ID_LIGHTGUN_TRIGGER 2
#define RETRO_DEVICE_ID_LIGHTGUN_AUX_A 3
#define RETRO_DEVICE_ID_LIGHTGUN_AUX_B 4
#define RETRO_DEVICE_ID_LIGHTGUN_START 6
#define RETRO_DEVICE_ID_LIGHTGUN_SELECT 7
#define RETRO_DEVICE_ID_LIGHTGUN_AUX_C 8
#define RETRO_DEVICE_ID_LIGHTGUN_DPAD_UP 9
#define RETRO_DEVICE_ID_LIGHTGUN_DPAD_DOWN 10
#define RETRO_DEVICE_ID_LIGHTGUN_DPAD_LEFT 11
#define RETRO_DEVICE_ID_LIGHTGUN_DPAD_RIGHT 12
#define RETRO_DEVICE_ID_LIGHTGUN_SCREEN_X 13
#define RETRO_DEVICE_ID_LIGHTGUN_SCREEN_Y 14
#define RETRO_DEVICE_ID_LIGHTGUN_IS_OFFSCREEN 15
#define RETRO_DEVICE_ID_LIGHTGUN_RELOAD 16

#define RETRO_DEVICE_ID_POINTER_X 0
#define RETRO_DEVICE_ID_POINTER_Y 1
#define RETRO_DEVICE_ID_POINTER_PRESSED 2
#define RETRO_DEVICE_ID_POINTER_COUNT 3

// ---- memory ids -------------------------------------------------------------
#define RETRO_MEMORY_MASK 0xff
// These ids are the argument of both retro_get_memory_data and retro_get_memory_size.
#define RETRO_MEMORY_SAVE_RAM 0
#define RETRO_MEMORY_RTC 1
#define RETRO_MEMORY_SYSTEM_RAM 2
#define RETRO_MEMORY_VIDEO_RAM 3

// ---- log levels ---------------------------------------------------------------
enum retro_log_level
{
	// The numbers rise with severity, so a threshold can be tested with a plain comparison.
	RETRO_LOG_DEBUG = 0,
	RETRO_LOG_INFO = 1,
	RETRO_LOG_WARN = 2,
	RETRO_LOG_ERROR = 3,
	RETRO_LOG_DUMMY = INT_MAX
};

// ---- environment requests ---------------------------------------------------
// Numbers marked experimental carry RETRO_ENVIRONMENT_EXPERIMENTAL already.
// 4, 5 and 20 are retired and never sent.
#define RETRO_ENVIRONMENT_GET_CAN_DUPE 3
// Each number goes out as the cmd argument of retro_environment_t. data is an untyped pointer, so
// the compiler cannot notice a record that does not belong to the request.
#define RETRO_ENVIRONMENT_SET_MESSAGE 6
#define RETRO_ENVIRONMENT_SHUTDOWN 7
#define RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY 9
#define RETRO_ENVIRONMENT_SET_PIXEL_FORMAT 10
#define RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS 11
#define RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK 12
#define RETRO_ENVIRONMENT_SET_DISK_CONTROL_INTERFACE 13
#define RETRO_ENVIRONMENT_GET_VARIABLE 15
#define RETRO_ENVIRONMENT_SET_VARIABLES 16
#define RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE 17
#define RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME 18
#define RETRO_ENVIRONMENT_GET_LOG_INTERFACE 27
#define RETRO_ENVIRONMENT_GET_CONTENT_DIRECTORY 30
// The same number as the line before, so both names make one request; they cannot both be case
// labels in one switch.
#define RETRO_ENVIRONMENT_GET_CORE_ASSETS_DIRECTORY 30
#define RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY 31
#define RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO 32
#define RETRO_ENVIRONMENT_SET_CONTROLLER_INFO 35
#define RETRO_ENVIRONMENT_SET_GEOMETRY 37
// Never combined with the experimental flag: 0x1002c is another request.
#define RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS 44
// The flag is part of the number that is sent: 45 with the flag is 0x1002d, and a plain 45 would
// be a different request.
#define RETRO_ENVIRONMENT_GET_VFS_INTERFACE (45 | RETRO_ENVIRONMENT_EXPERIMENTAL)
#define RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE (47 | RETRO_ENVIRONMENT_EXPERIMENTAL)
#define RETRO_ENVIRONMENT_GET_INPUT_BITMASKS (51 | RETRO_ENVIRONMENT_EXPERIMENTAL)
#define RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION 52
#define RETRO_ENVIRONMENT_SET_CORE_OPTIONS 53
#define RETRO_ENVIRONMENT_SET_CORE_OPTIONS_INTL 54
#define RETRO_ENVIRONMENT_SET_CORE_OPTIONS_DISPLAY 55
#define RETRO_ENVIRONMENT_GET_DISK_CONTROL_INTERFACE_VERSION 57
#define RETRO_ENVIRONMENT_SET_DISK_CONTROL_EXT_INTERFACE 58
#define RETRO_ENVIRONMENT_GET_MESSAGE_INTERFACE_VERSION 59
#define RETRO_ENVIRONMENT_SET_MESSAGE_EXT 60
#define RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2 67
#define RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2_INTL 68

// Single bits, to be tested with AND: video and audio together are 3, which equals neither name.
#define RETRO_AV_ENABLE_VIDEO (1 << 0)
#define RETRO_AV_ENABLE_AUDIO (1 << 1)
#define RETRO_AV_ENABLE_FAST_SAVESTATES (1 << 2)
#define RETRO_AV_ENABLE_HARD_DISABLE_AUDIO (1 << 3)

// Single bits that can be joined; variable size on the core's side in a single session is 4 + 16 =
// 20.
#define RETRO_SERIALIZATION_QUIRK_INCOMPLETE (1 << 0)
#define RETRO_SERIALIZATION_QUIRK_MUST_INITIALIZE (1 << 1)
#define RETRO_SERIALIZATION_QUIRK_CORE_VARIABLE_SIZE (1 << 2)
#define RETRO_SERIALIZATION_QUIRK_FRONT_VARIABLE_SIZE (1 << 3)
#define RETRO_SERIALIZATION_QUIRK_SINGLE_SESSION (1 << 4)
#define RETRO_SERIALIZATION_QUIRK_ENDIAN_DEPENDENT (1 << 5)
#define RETRO_SERIALIZATION_QUIRK_PLATFORM_DEPENDENT (1 << 6)

// Part of the binary layout, as it sizes the value arrays inside the option records. Another
// number would move default_value and every following record in an array.
#define RETRO_NUM_CORE_OPTION_VALUES_MAX 128
// A marker with all address bits set. It is to be compared with, not read from.
#define RETRO_HW_FRAME_BUFFER_VALID ((void *)-1)

// ---- host callbacks -----------------------------------------------------------
typedef bool(RETRO_CALLCONV *retro_environment_t)(unsigned cmd, void *data);
// pitch is the distance in bytes from one row to the next and may exceed the visible width. A row
// of 320 pixels at 16 bits needs at least 640.
typedef void(RETRO_CALLCONV *retro_video_refresh_t)(const void *data, unsigned width, unsigned height, size_t pitch);
typedef void(RETRO_CALLCONV *retro_audio_sample_t)(int16_t left, int16_t right);
// A frame is one left and one right sample, so data holds twice as many values as frames says: 735
// frames are 1470 values.
typedef size_t(RETRO_CALLCONV *retro_audio_sample_batch_t)(const int16_t *data, size_t frames);
typedef void(RETRO_CALLCONV *retro_input_poll_t)(void);
// One signed 16-bit result serves all devices, so what it means depends on device, index and id
// together.
typedef int16_t(RETRO_CALLCONV *retro_input_state_t)(unsigned port, unsigned device, unsigned index, unsigned id);
// Takes its arguments in the manner of printf; a type that does not match the format is not
// converted.
typedef void(RETRO_CALLCONV *retro_log_printf_t)(enum retro_log_level level, const char *fmt, ...);

// ---- records ------------------------------------------------------------------
struct retro_system_info
{
	// The record carries pointers, not text, so the strings must stay alive for as long as the
	// other side reads them.
	const char *library_name;
	const char *library_version;
	const char *valid_extensions;   // "a|b|c"
	// The two flags follow three 8-byte pointers, at offsets 24 and 25, and padding brings the
	// record to 32 bytes on 64-bit targets.
	bool need_fullpath;
	bool block_extract;
};

struct retro_game_geometry
{
	unsigned base_width;
	unsigned base_height;
	unsigned max_width;
	unsigned max_height;
	// A 320 by 240 picture with 0 here is shown at 320 / 240, about 1.33.
	float aspect_ratio;             // <= 0: base_width / base_height
};

struct retro_system_timing
{
	double fps;
	double sample_rate;
};

struct retro_system_av_info
{
	struct retro_game_geometry geometry;
	// The geometry takes 20 bytes, but doubles need a multiple of 8 on 64-bit targets, so this
	// starts at 24 after 4 bytes of padding.
	struct retro_system_timing timing;
};

struct retro_game_info
{
	const char *path;
	const void *data;
	// The length of data in bytes; data is untyped and has no terminator to rely on.
	size_t size;
	const char *meta;
};

struct retro_variable
{
	const char *key;
	const char *value;
};

struct retro_message
{
	const char *msg;
	// Counted in frames, unlike the milliseconds of retro_message_ext: 180 frames last 3 seconds
	// at 60 frames per second.
	unsigned frames;
};

enum retro_message_target
{
	RETRO_MESSAGE_TARGET_ALL = 0,
	RETRO_MESSAGE_TARGET_OSD = 1,
	RETRO_MESSAGE_TARGET_LOG = 2
};

enum retro_message_type
{
	RETRO_MESSAGE_TYPE_NOTIFICATION = 0,
	RETRO_MESSAGE_TYPE_NOTIFICATION_ALT = 1,
	RETRO_MESSAGE_TYPE_STATUS = 2,
	RETRO_MESSAGE_TYPE_PROGRESS = 3
};

// On 64-bit targets five 4-byte fields follow the pointer and fill offsets 8 to 27, which puts
// progress at 28. This holds only while the three enums are as wide as an int.
struct retro_message_ext
{
	const char *msg;
	unsigned duration;              // milliseconds
	unsigned priority;
	enum retro_log_level level;
	enum retro_message_target target;
	enum retro_message_type type;
	// A signed byte, because plain char may be unsigned and could not hold -1 there.
	int8_t progress;                // -1 indeterminate, else 0..100
};

// The first four fields have the order and meaning of the arguments of retro_input_state_t, so one
// record names exactly one input that can be queried.
struct retro_input_descriptor
{
	unsigned port;
	unsigned device;
	unsigned index;
	unsigned id;
	const char *description;        // null ends the array
};

struct retro_log_callback
{
	// The host supplies this pointer, so it has to be obtained before it can be called.
	retro_log_printf_t log;
};

// ---- keyboard -------------------------------------------------------------------
enum retro_key
{
	RETROK_UNKNOWN = 0,
	RETROK_BACKSPACE = 8,
	RETROK_TAB = 9,
	RETROK_RETURN = 13,
	RETROK_ESCAPE = 27,
	RETROK_SPACE = 32,
	// Digits and small letters have their ASCII codes, and only the ends of each range are named.
	// The keys between are reached by adding: RETROK_a + 2 is 99, the code of c.
	RETROK_0 = 48,
	RETROK_9 = 57,
	RETROK_a = 97,
	RETROK_z = 122,
	// Keys without a character code are numbered above 255, so a table indexed by key code needs
	// more than 256 slots.
	RETROK_UP = 273,
	RETROK_DOWN = 274,
	RETROK_RIGHT = 275,
	RETROK_LEFT = 276,
	// A range again: F5 is 282 + 4 = 286.
	RETROK_F1 = 282,
	RETROK_F15 = 296,
	RETROK_RSHIFT = 303,
	RETROK_LSHIFT = 304,
	RETROK_RCTRL = 305,
	RETROK_LCTRL = 306,
	RETROK_RALT = 307,
	RETROK_LALT = 308,
	RETROK_DUMMY = INT_MAX
};

enum retro_mod
{
	// Bits that can be joined, so shift with control is 0x03. All named modifiers together are
	// 0x7f, which fits the 16-bit key_modifiers argument.
	RETROKMOD_NONE = 0x00,
	RETROKMOD_SHIFT = 0x01,
	RETROKMOD_CTRL = 0x02,
	RETROKMOD_ALT = 0x04,
	RETROKMOD_META = 0x08,
	RETROKMOD_NUMLOCK = 0x10,
	RETROKMOD_CAPSLOCK = 0x20,
	RETROKMOD_SCROLLOCK = 0x40,
	// Only widens the enum; it does not fit key_modifiers.
	RETROKMOD_DUMMY = INT_MAX
};

// keycode names the key by a retro_key number, whereas character is the text it produces, so the
// two can differ when a modifier is held.
typedef void(RETRO_CALLCONV *retro_keyboard_event_t)(bool down, unsigned keycode, uint32_t character, uint16_t key_modifiers);

struct retro_keyboard_callback
{
	retro_keyboard_event_t callback;
};

// ---- controllers ------------------------------------------------------------------
struct retro_controller_description
{
	const char *desc;
	// May be a plain device number or one made with RETRO_DEVICE_SUBCLASS.
	unsigned id;
};

struct retro_controller_info
{
	const struct retro_controller_description *types;
	// The length of the types array, which has to match it exactly because the record has no other
	// mark for its end.
	unsigned num_types;
};

// ---- disc control -------------------------------------------------------------------
typedef bool(RETRO_CALLCONV *retro_set_eject_state_t)(bool ejected);
typedef bool(RETRO_CALLCONV *retro_get_eject_state_t)(void);
typedef unsigned(RETRO_CALLCONV *retro_get_image_index_t)(void);
typedef bool(RETRO_CALLCONV *retro_set_image_index_t)(unsigned index);
typedef unsigned(RETRO_CALLCONV *retro_get_num_images_t)(void);
// The info record is passed as const, so the receiver may read it but has to copy whatever it
// wants to change.
typedef bool(RETRO_CALLCONV *retro_replace_image_index_t)(unsigned index, const struct retro_game_info *info);
typedef bool(RETRO_CALLCONV *retro_add_image_index_t)(void);
typedef bool(RETRO_CALLCONV *retro_set_initial_image_t)(unsigned index, const char *path);
// The caller provides the buffer, and len is its size in bytes; nothing may be written beyond it.
typedef bool(RETRO_CALLCONV *retro_get_image_path_t)(unsigned index, char *path, size_t len);
typedef bool(RETRO_CALLCONV *retro_get_image_label_t)(unsigned index, char *label, size_t len);

// A record of seven function pointers, 56 bytes on 64-bit targets. The slots are found by
// position, so their order must not change.
struct retro_disk_control_callback
{
	retro_set_eject_state_t set_eject_state;
	retro_get_eject_state_t get_eject_state;
	retro_get_image_index_t get_image_index;
	retro_set_image_index_t set_image_index;
	retro_get_num_images_t get_num_images;
	retro_replace_image_index_t replace_image_index;
	retro_add_image_index_t add_image_index;
};

// The first seven slots match the basic table.
struct retro_disk_control_ext_callback
{
	// The order has to stay equal to that of the basic table, slot by slot. The three additions
	// come last, which takes the size from 56 to 80 bytes without moving an earlier slot.
	retro_set_eject_state_t set_eject_state;
	retro_get_eject_state_t get_eject_state;
	retro_get_image_index_t get_image_index;
	retro_set_image_index_t set_image_index;
	retro_get_num_images_t get_num_images;
	retro_replace_image_index_t replace_image_index;
	retro_add_image_index_t add_image_index;
	// The three extra slots need a null test before each call, unlike the ones above, which carry
	// no such note.
	retro_set_initial_image_t set_initial_image;   // may be null
	retro_get_image_path_t get_image_path;         // may be null
	retro_get_image_label_t get_image_label;       // may be null
};

// ---- options ------------------------------------------------------------------------
struct retro_core_option_value
{
	const char *value;
	const char *label;              // null: show the value
};

// On 64-bit targets three pointers take 24 bytes and 128 pairs of 16 bytes take 2048, so
// default_value lies at 2072 and the record has 2080 bytes. The value array sits inside the
// record, so its full length is paid even for an option with two values.
struct retro_core_option_definition
{
	const char *key;
	const char *desc;
	const char *info;
	struct retro_core_option_value values[RETRO_NUM_CORE_OPTION_VALUES_MAX];
	const char *default_value;
};

struct retro_core_options_intl
{
	struct retro_core_option_definition *us;
	// Same type as us, so a translated table is built from complete definitions and not from texts
	// alone.
	struct retro_core_option_definition *local;
};

struct retro_core_option_display
{
	const char *key;
	// One byte after the pointer; padding brings the record to 16 bytes on 64-bit targets.
	bool visible;
};

struct retro_core_option_v2_category
{
	const char *key;
	const char *desc;
	const char *info;
};

// Twice as many leading pointers as retro_core_option_definition, so values starts at 48 instead
// of 24 and the size is 2104. The two records cannot stand in for each other.
struct retro_core_option_v2_definition
{
	const char *key;
	const char *desc;
	const char *desc_categorized;
	const char *info;
	const char *info_categorized;
	const char *category_key;
	struct retro_core_option_value values[RETRO_NUM_CORE_OPTION_VALUES_MAX];
	const char *default_value;
};

struct retro_core_options_v2
{
	struct retro_core_option_v2_category *categories;
	// The definitions refer to a category by its key string and not by a position in the array
	// above.
	struct retro_core_option_v2_definition *definitions;
};

struct retro_core_options_v2_intl
{
	struct retro_core_options_v2 *us;
	struct retro_core_options_v2 *local;
};

// ---- virtual file system ----------------------------------------------------------------
#define RETRO_VFS_FILE_ACCESS_READ (1 << 0)
#define RETRO_VFS_FILE_ACCESS_WRITE (1 << 1)
// Both bits joined, that is 3. Testing for write access therefore needs an AND with the write bit,
// not a comparison.
#define RETRO_VFS_FILE_ACCESS_READ_WRITE (RETRO_VFS_FILE_ACCESS_READ | RETRO_VFS_FILE_ACCESS_WRITE)
#define RETRO_VFS_FILE_ACCESS_UPDATE_EXISTING (1 << 2)
#define RETRO_VFS_FILE_ACCESS_HINT_NONE 0
#define RETRO_VFS_FILE_ACCESS_HINT_FREQUENT_ACCESS (1 << 0)
// These are the interface's own numbers; they should be used instead of the C library's SEEK_
// names.
#define RETRO_VFS_SEEK_POSITION_START 0
#define RETRO_VFS_SEEK_POSITION_CURRENT 1
#define RETRO_VFS_SEEK_POSITION_END 2
// Results are sets of bits: an existing directory gives at least 1 + 2 = 3, so each property has
// to be tested with its own bit.
#define RETRO_VFS_STAT_IS_VALID (1 << 0)
#define RETRO_VFS_STAT_IS_DIRECTORY (1 << 1)
#define RETRO_VFS_STAT_IS_CHARACTER_SPECIAL (1 << 2)

// Both types stay incomplete, so a handle can only be passed around as a pointer. It belongs to
// the table that opened it and has to go back to functions of that same table.
struct retro_vfs_file_handle;
struct retro_vfs_dir_handle;

typedef const char *(RETRO_CALLCONV *retro_vfs_get_path_t)(struct retro_vfs_file_handle *stream);
typedef struct retro_vfs_file_handle *(RETRO_CALLCONV *retro_vfs_open_t)(const char *path, unsigned mode, unsigned hints);
typedef int(RETRO_CALLCONV *retro_vfs_close_t)(struct retro_vfs_file_handle *stream);
typedef int64_t(RETRO_CALLCONV *retro_vfs_size_t)(struct retro_vfs_file_handle *stream);
typedef int64_t(RETRO_CALLCONV *retro_vfs_tell_t)(struct retro_vfs_file_handle *stream);
// The offset is signed, which lets a seek from the current position or the end go backwards.
typedef int64_t(RETRO_CALLCONV *retro_vfs_seek_t)(struct retro_vfs_file_handle *stream, int64_t offset, int seek_position);
// len is unsigned, but the result is signed, so a negative value can be told from a byte count.
// Compare the two only after testing the sign.
typedef int64_t(RETRO_CALLCONV *retro_vfs_read_t)(struct retro_vfs_file_handle *stream, void *s, uint64_t len);
typedef int64_t(RETRO_CALLCONV *retro_vfs_write_t)(struct retro_vfs_file_handle *stream, const void *s, uint64_t len);
typedef int(RETRO_CALLCONV *retro_vfs_flush_t)(struct retro_vfs_file_handle *stream);
typedef int(RETRO_CALLCONV *retro_vfs_remove_t)(const char *path);
typedef int(RETRO_CALLCONV *retro_vfs_rename_t)(const char *old_path, const char *new_path);
typedef int64_t(RETRO_CALLCONV *retro_vfs_truncate_t)(struct retro_vfs_file_handle *stream, int64_t length);
// The size is delivered through a 32-bit signed integer, whose largest value is 2147483647; the
// size function for open files returns 64 bits.
typedef int(RETRO_CALLCONV *retro_vfs_stat_t)(const char *path, int32_t *size);
typedef int(RETRO_CALLCONV *retro_vfs_mkdir_t)(const char *dir);
// The folder wrapper of the kit passes true for include_hidden, so its listings ask for hidden
// items too.
typedef struct retro_vfs_dir_handle *(RETRO_CALLCONV *retro_vfs_opendir_t)(const char *dir, bool include_hidden);
// Moves to the next item and returns false at the end. The name and folder queries below take the
// same handle and speak of the item reached by this call, so it has to come first.
typedef bool(RETRO_CALLCONV *retro_vfs_readdir_t)(struct retro_vfs_dir_handle *dirstream);
typedef const char *(RETRO_CALLCONV *retro_vfs_dirent_get_name_t)(struct retro_vfs_dir_handle *dirstream);
typedef bool(RETRO_CALLCONV *retro_vfs_dirent_is_dir_t)(struct retro_vfs_dir_handle *dirstream);
typedef int(RETRO_CALLCONV *retro_vfs_closedir_t)(struct retro_vfs_dir_handle *dirstream);

// Later versions only add slots at the end. On 64-bit targets the 11 pointers of version 1 take 88
// bytes, truncate follows at 88 and version 3 starts at 96, up to 152 in all. A table from a host
// with a lower version may end earlier, so the version has to be checked before a later slot is
// read.
struct retro_vfs_interface
{
	// version 1
	retro_vfs_get_path_t get_path;
	retro_vfs_open_t open;
	retro_vfs_close_t close;
	retro_vfs_size_t size;
	retro_vfs_tell_t tell;
	retro_vfs_seek_t seek;
	retro_vfs_read_t read;
	retro_vfs_write_t write;
	retro_vfs_flush_t flush;
	retro_vfs_remove_t remove;
	retro_vfs_rename_t rename;
	// version 2
	retro_vfs_truncate_t truncate;
	// version 3
	retro_vfs_stat_t stat;
	retro_vfs_mkdir_t mkdir;
	retro_vfs_opendir_t opendir;
	retro_vfs_readdir_t readdir;
	retro_vfs_dirent_get_name_t dirent_get_name;
	retro_vfs_dirent_is_dir_t dirent_is_dir;
	retro_vfs_closedir_t closedir;
};

struct retro_vfs_interface_info
{
	// Used in both directions, so the wanted number must be set before every request and the
	// answer read from the same field.
	uint32_t required_interface_version;   // in: wanted; out: what the host has
	struct retro_vfs_interface *iface;
};

// ---- entry points -------------------------------------------------------------------------
RETRO_API void RETRO_CALLCONV retro_set_environment(retro_environment_t cb);
// C linkage keeps the names free of C++ decoration, so they can be looked up by their plain
// spelling.
RETRO_API void RETRO_CALLCONV retro_set_video_refresh(retro_video_refresh_t cb);
RETRO_API void RETRO_CALLCONV retro_set_audio_sample(retro_audio_sample_t cb);
RETRO_API void RETRO_CALLCONV retro_set_audio_sample_batch(retro_audio_sample_batch_t cb);
RETRO_API void RETRO_CALLCONV retro_set_input_poll(retro_input_poll_t cb);
RETRO_API void RETRO_CALLCONV retro_set_input_state(retro_input_state_t cb);
RETRO_API void RETRO_CALLCONV retro_init(void);
RETRO_API void RETRO_CALLCONV retro_deinit(void);
RETRO_API unsigned RETRO_CALLCONV retro_api_version(void);
RETRO_API void RETRO_CALLCONV retro_get_system_info(struct retro_system_info *info);
RETRO_API void RETRO_CALLCONV retro_get_system_av_info(struct retro_system_av_info *info);
RETRO_API void RETRO_CALLCONV retro_set_controller_port_device(unsigned port, unsigned device);
RETRO_API void RETRO_CALLCONV retro_reset(void);
RETRO_API void RETRO_CALLCONV retro_run(void);
// Gives the byte count that a caller needs to provide a buffer for retro_serialize.
RETRO_API size_t RETRO_CALLCONV retro_serialize_size(void);
RETRO_API bool RETRO_CALLCONV retro_serialize(void *data, size_t size);
RETRO_API bool RETRO_CALLCONV retro_unserialize(const void *data, size_t size);
RETRO_API void RETRO_CALLCONV retro_cheat_reset(void);
RETRO_API void RETRO_CALLCONV retro_cheat_set(unsigned index, bool enabled, const char *code);
RETRO_API bool RETRO_CALLCONV retro_load_game(const struct retro_game_info *game);
// info points to an array of num_info records here, while retro_load_game takes a single one.
RETRO_API bool RETRO_CALLCONV retro_load_game_special(unsigned game_type, const struct retro_game_info *info, size_t num_info);
RETRO_API void RETRO_CALLCONV retro_unload_game(void);
RETRO_API unsigned RETRO_CALLCONV retro_get_region(void);
// Returns only an address; the length comes from retro_get_memory_size with the same id.
RETRO_API void *RETRO_CALLCONV retro_get_memory_data(unsigned id);
RETRO_API size_t RETRO_CALLCONV retro_get_memory_size(unsigned id);

#ifdef __cplusplus
} // extern "C"

// Pin the binary layout (64-bit targets).
#if UINTPTR_MAX == 0xffffffffffffffffu
#define KIRO_VZ_OFFSET(type, field) __builtin_offsetof(type, field)
// The numbers assume 8-byte pointers, hence the test around this group. A changed field, type or
// order stops the build here instead of misreading memory between host and plug-in.
static_assert(sizeof(retro_system_info) == 32);
static_assert(KIRO_VZ_OFFSET(retro_system_info, need_fullpath) == 24);
static_assert(KIRO_VZ_OFFSET(retro_system_info, block_extract) == 25);
static_assert(sizeof(retro_game_geometry) == 20);
static_assert(KIRO_VZ_OFFSET(retro_game_geometry, aspect_ratio) == 16);
static_assert(sizeof(retro_system_timing) == 16);
static_assert(sizeof(retro_system_av_info) == 40);
static_assert(KIRO_VZ_OFFSET(retro_system_av_info, timing) == 24);
static_assert(sizeof(retro_game_info) == 32);
static_assert(sizeof(retro_variable) == 16);
static_assert(sizeof(retro_message) == 16);
static_assert(sizeof(retro_message_ext) == 32);
static_assert(KIRO_VZ_OFFSET(retro_message_ext, progress) == 28);
static_assert(sizeof(retro_input_descriptor) == 24);
static_assert(KIRO_VZ_OFFSET(retro_input_descriptor, description) == 16);
static_assert(sizeof(retro_log_callback) == 8);
static_assert(sizeof(retro_controller_description) == 16);
static_assert(sizeof(retro_controller_info) == 16);
static_assert(sizeof(retro_disk_control_callback) == 56);
static_assert(sizeof(retro_disk_control_ext_callback) == 80);
static_assert(sizeof(retro_core_option_value) == 16);
static_assert(sizeof(retro_core_option_definition) == 2080);
static_assert(KIRO_VZ_OFFSET(retro_core_option_definition, values) == 24);
static_assert(KIRO_VZ_OFFSET(retro_core_option_definition, default_value) == 2072);
static_assert(sizeof(retro_core_options_intl) == 16);
static_assert(sizeof(retro_core_option_display) == 16);
static_assert(sizeof(retro_core_option_v2_category) == 24);
static_assert(sizeof(retro_core_option_v2_definition) == 2104);
static_assert(KIRO_VZ_OFFSET(retro_core_option_v2_definition, values) == 48);
static_assert(KIRO_VZ_OFFSET(retro_core_option_v2_definition, default_value) == 2096);
static_assert(sizeof(retro_core_options_v2) == 16);
static_assert(sizeof(retro_core_options_v2_intl) == 16);
static_assert(sizeof(retro_vfs_interface_info) == 16);
static_assert(KIRO_VZ_OFFSET(retro_vfs_interface_info, iface) == 8);
// 19 pointers of 8 bytes; a new slot changes this number, and one put in the middle also moves the
// two offsets below.
static_assert(sizeof(retro_vfs_interface) == 152);
static_assert(KIRO_VZ_OFFSET(retro_vfs_interface, truncate) == 88);
static_assert(KIRO_VZ_OFFSET(retro_vfs_interface, stat) == 96);
#undef KIRO_VZ_OFFSET
#endif
// Outside the pointer-size test, so these hold on every target. Enum values travel inside records
// and as arguments, and a compiler option that shrinks enums would break both.
static_assert(sizeof(retro_pixel_format) == sizeof(int));
static_assert(sizeof(retro_log_level) == sizeof(int));
static_assert(sizeof(retro_message_target) == sizeof(int));
static_assert(sizeof(retro_message_type) == sizeof(int));
static_assert(sizeof(retro_key) == sizeof(int));
static_assert(sizeof(retro_mod) == sizeof(int));
#endif // __cplusplus

#endif // KIRO_HOST_KIT_VAZAZIZA_API_H
