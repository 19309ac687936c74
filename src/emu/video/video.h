// The video manager: the end of every emulated frame, throttling against the
// host clock, frame skipping, speed measurement and movie recording.
#ifndef KIRO_EMU_VIDEO_VIDEO_H
#define KIRO_EMU_VIDEO_VIDEO_H

#include "emu/machine/attotime.h"
#include "emu/machine/machine.h"
#include "emu/video/movie.h"
#include "util/picture/bitmap.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

class emu_file;
class emu_timer;
class render_target;
class screen_device;

// "snapsize" as "%dx%d" within 1..4096 x 1..3072; false (and 0 x 0) otherwise
bool parse_snapshot_size(const char *text, std::int32_t &width, std::int32_t &height);

class video_manager
{
public:
	static constexpr int MAX_FRAMESKIP = 10;
	static constexpr int FRAMESKIP_LEVELS = MAX_FRAMESKIP + 2;

	using format = movie_recording::format;

	// where host time comes from; tests swap in a fake clock
	struct host_clock
	{
		std::function<std::uint64_t ()> ticks;
		std::function<std::uint64_t ()> ticks_per_second;
		std::function<void (std::uint64_t)> sleep;
	};

	explicit video_manager(running_machine &machine);

	running_machine &machine() const noexcept { return m_machine; }

	// ends one frame; outside_frame marks a refresh outside normal execution
	void frame_update(bool outside_frame = false);
	int frame_update_calls() const noexcept { return m_frame_update_calls; }

	// the frame now being emulated will not be drawn
	bool skip_this_frame() const noexcept { return m_skip_this_frame; }
	void set_skip_this_frame(bool skip) noexcept { m_skip_this_frame = skip; }

	// a screen changed its timing; the speed follows the host's refresh rate
	void update_refresh_speed();
	int refresh_speed_updates() const noexcept { return m_refresh_speed_updates; }

	// settings and status
	int frameskip() const noexcept { return m_auto_frameskip ? -1 : m_frameskip_level; }
	void set_frameskip(int level);
	int effective_frameskip() const noexcept { return m_fast_forward ? FRAMESKIP_LEVELS - 1 : m_frameskip_level; }
	bool throttled() const noexcept { return m_throttled; }
	void set_throttled(bool throttled) noexcept { m_throttled = throttled; }
	float throttle_rate() const noexcept { return m_throttle_rate; }
	void set_throttle_rate(float rate) noexcept { m_throttle_rate = rate; }
	bool fastforward() const noexcept { return m_fast_forward; }
	void set_fast_forward(bool ffwd) noexcept { m_fast_forward = ffwd; }
	std::uint32_t speed_factor() const noexcept { return m_speed_factor; }
	void set_speed_factor(std::uint32_t factor) noexcept { m_speed_factor = factor; }
	double speed_ratio() const noexcept { return m_speed_ratio; }
	std::string speed_text();

	// an output value changed; the next frame counts as changed
	void set_outputs_changed() noexcept { m_outputs_changed = true; }
	static void video_notifier_callback(const char *name, int value, void *param);

	// finishing the screens at frame end and the screenless frame timer;
	// on from construction, off only for tests of a screen's bare mechanics
	void set_full_frame_end(bool on);
	bool full_frame_end() const noexcept { return m_full_frame_end; }

	// the user interface fills its container here once per frame
	void set_draw_user_interface(std::function<void (running_machine &)> draw) { m_draw_ui = std::move(draw); }
	void set_host_clock(host_clock clock) { m_clock = std::move(clock); }

	// snapshots: the hidden snapshot target rendered into the snapshot bitmap
	// the PNG write's result
	std::error_condition save_snapshot(screen_device *screen, emu_file &file);
	// the user's snapshot: a pop-up names each file, or why it was not written
	void save_active_screen_snapshots();
	// one snapshot in the next free file, which is left whole or not at all;
	// false when it was not written, with the pop-up's line for it (else the
	// file's name) in line, either logged
	bool write_snapshot(screen_device *screen, std::string &line);
	void create_snapshot_bitmap(screen_device *screen);
	void compute_snapshot_size(std::int32_t &width, std::int32_t &height);
	void pixels(std::uint32_t *buffer);
	// picks the name from "snapname" and opens the file; the result of the final open
	std::error_condition open_next(emu_file &file, const char *extension, unsigned index = 0);
	render_target *snapshot_target() const noexcept { return m_snap_target; }
	const bitmap_rgb32 &snapshot_bitmap() const noexcept { return m_snap_bitmap; }
	bool snapshot_native() const noexcept { return m_snap_native; }

	// movies; a movie that does not start is named in a pop-up, with why
	void begin_recording(const char *name, format fmt);
	// the pop-up line of a movie that did not start, or of what its start
	// left behind; empty for a clean start
	std::string begin_recording_screen(const std::string &name, std::uint32_t index, screen_device *screen, format fmt);
	// stops every movie; a pop-up says what became of each file not saved
	// as asked
	void end_recording();
	// "REC START" with the files' names only when a movie started
	void toggle_record_movie(format fmt);
	// Completes every movie at the machine's end: a quit tells the host of
	// a file not saved as asked, a hard reset the next machine's screen.
	void finish_recordings() { stop_recordings(movie_stop::EXIT); }
	// the sound of one mixed block: numsamples pairs, left then right
	void add_sound_to_recording(const std::int16_t *sound, int numsamples);
	bool is_recording() const noexcept { return !m_recordings.empty(); }
	const std::vector<movie_recording::ptr> &recordings() const noexcept { return m_recordings; }
	// what the last begin_recording asked for
	const std::string &recording_name() const noexcept { return m_recording_name; }
	format recording_format() const noexcept { return m_recording_format; }

	// tests record the AVI writer's calls and fix the wall clock of "%t"
	void set_avi_factory(movie_avi_factory factory) { m_avi_factory = std::move(factory); }
	void set_wall_clock(std::function<std::time_t ()> clock) { m_wall_clock = std::move(clock); }

	static const bool s_skiptable[FRAMESKIP_LEVELS][FRAMESKIP_LEVELS];

private:
	// tests drive the throttle and the speed measurement with chosen times
	// and look at their state
	friend struct video_manager_probe;
	friend struct video_capture_probe;

	bool finish_screen_updates();
	void update_throttle(attotime emutime);
	std::uint64_t throttle_until_ticks(std::uint64_t target_ticks);
	void update_frameskip();
	void recompute_speed(const attotime &emutime);
	void exit();
	void postload();
	// What the search for a snapshot's or a movie's file found, besides the
	// open's result.
	struct capture_name
	{
		std::string path;                  // the file opened, or the one a failure names; empty for none
		std::string why, why_logged;       // a failure of the search's own, on screen and in the log
		std::vector<std::string> notes;    // pop-up lines of earlier files taken on the way
	};
	// open_next, saying what it found
	std::error_condition open_free(emu_file &file, const char *extension, capture_name &found);
	// Whether a file may be made under name: nothing stands there, nor under
	// its temporary name but what may be written over; an earlier movie's
	// frames there (with keeps_frames) are given the name first. A look that
	// failed sets err, told in found.
	bool name_is_free(emu_file &file, const std::string &name, bool keeps_frames, capture_name &found, std::error_condition &err);
	// Frees a named movie's temporary name of an earlier movie's file, kept
	// beside under a name of its own; the failure, told in found, where it
	// could not be.
	std::error_condition clear_temporary(emu_file &file, const std::string &name, capture_name &found);
	// the pop-up lines of the movies that did not start
	std::vector<std::string> start_recordings(const char *name, format fmt);
	// what ends the movies: the record key, a failed frame, the machine's
	// end (a quit or a hard reset), or anything else (a new start)
	enum class movie_stop { KEY, FAILURE, EXIT, OTHER };
	// completes and drops every movie, last first, saying what became of
	// each; the pop-up's lines, in the movies' order
	std::vector<std::string> stop_recordings(movie_stop cause);
	void record_frame();
	void init_snapshot_target();
	void screenless_update_callback(void *ptr, std::int32_t param);

	bool effective_autoframeskip() const noexcept
	{
		return m_auto_frameskip && !m_machine.paused() && !m_fast_forward;
	}
	bool effective_throttle() const;

	std::uint64_t ticks() const { return m_clock.ticks(); }
	std::uint64_t ticks_per_second() const { return m_clock.ticks_per_second(); }

	running_machine &m_machine;
	emu_timer *m_screenless_timer = nullptr;
	bool m_outputs_changed = false;
	bool m_full_frame_end = false;

	std::uint64_t m_throttle_ticks = 0;
	attotime m_throttle_real_time = attotime::zero;
	attotime m_throttle_emu_time = attotime::zero;
	std::uint32_t m_throttle_history = 0;

	std::uint64_t m_speed_ticks = 0;
	attotime m_speed_emu_time = attotime::zero;
	double m_speed_ratio = 1.0;
	std::uint32_t m_total_real_seconds = 0;
	std::uint64_t m_total_real_ticks = 0;
	attotime m_total_emu_time = attotime::zero;
	std::uint32_t m_valid_periods = 0;

	bool m_throttled = true;
	float m_throttle_rate = 1.0f;
	bool m_fast_forward = false;
	std::uint32_t m_seconds_to_run = 0;
	bool m_auto_frameskip = false;
	std::uint32_t m_speed_factor = 1000;
	bool m_low_latency = false;
	std::uint8_t m_unchanged_frames = 0;
	std::uint8_t m_frameskip_limit = 0;
	std::uint8_t m_frameskip_level = 0;
	std::uint8_t m_frameskip_step = 0;
	std::int8_t m_frameskip_adjust = 0;
	bool m_skip_this_frame = false;
	std::uint64_t m_oversleep_average = 0;

	host_clock m_clock;
	std::function<void (running_machine &)> m_draw_ui;
	int m_frame_update_calls = 0;
	int m_refresh_speed_updates = 0;

	// snapshots and movies
	render_target *m_snap_target = nullptr;
	bitmap_rgb32 m_snap_bitmap;
	bool m_snap_native = false;
	std::int32_t m_snap_width = 0;
	std::int32_t m_snap_height = 0;
	std::vector<movie_recording::ptr> m_recordings;
	std::string m_recording_name;
	format m_recording_format = format::MNG;
	movie_avi_factory m_avi_factory;
	std::function<std::time_t ()> m_wall_clock;
	// what the searches of the last key's files took, for its pop-up
	std::vector<std::string> m_capture_notes;
};

#endif // KIRO_EMU_VIDEO_VIDEO_H
