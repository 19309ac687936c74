// One running movie: MNG without sound or AVI with 24-bit frames and 16-bit
// stereo sound, fed with the snapshot bitmap once per emulated frame and
// with every mixed sound block.
#ifndef KIRO_EMU_VIDEO_MOVIE_H
#define KIRO_EMU_VIDEO_MOVIE_H

#include "emu/machine/attotime.h"
#include "util/formats/avi.h"
#include "util/formats/png.h"
#include "util/picture/bitmap.h"
#include "util/picture/rgb.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class emu_file;
class running_machine;
class screen_device;

// the "Software" and "System" text of snapshots, burn-in images and MNG
// movies, in key order
std::map<std::string, std::string> capture_text(running_machine &machine);

// The calls a movie makes on the AVI writer, over the writer's own stream
// description. The writer sits behind a factory so that tests can record
// what a movie sends.
using movie_avi_info = avi_file::movie_info;

class movie_avi_writer
{
public:
	virtual ~movie_avi_writer() = default;
	// both true when the writer reports no error; a frame that fails leaves
	// the file as it was before it
	virtual bool append_video_frame(bitmap_rgb32 &bitmap) = 0;
	virtual bool append_sound_samples(int channel, const std::int16_t *samples, std::uint32_t count, std::uint32_t sampleskip) = 0;
	// completes the file with what was appended whole; false when it could
	// not, the file then not being whole
	virtual bool finish() = 0;
	// why the last call failed: the host's reason for a write, else the
	// writer's error text
	virtual std::string failure() const = 0;
};

// creates the writer for the file at path; on failure null, with the
// host's reason or the writer's error text in error
using movie_avi_factory = std::function<std::unique_ptr<movie_avi_writer> (const std::string &path, const movie_avi_info &info, std::string &error)>;

// the writer of this build
std::unique_ptr<movie_avi_writer> default_avi_writer(const std::string &path, const movie_avi_info &info, std::string &error);

class movie_recording
{
public:
	enum class format
	{
		MNG = 0,
		AVI = 1
	};

	using ptr = std::unique_ptr<movie_recording>;

	// What became of a movie's file when it ended.
	struct ending
	{
		std::string path;           // the movie's file
		std::string failure;        // why a frame failed and stopped the movie; empty when none did
		std::uint32_t frames = 0;   // the frames the file keeps
		bool lost = false;          // nothing of the file is left
		std::string lost_why;       // why it could not be completed
		std::string kept_at;        // where it stays when it could not take its name
		std::string kept_why;       // why it could not
		std::string left_at;        // a file of it that could not be removed
		std::string left_why;       // why it could not

		bool saved() const noexcept { return failure.empty() && !lost && kept_at.empty(); }
	};

	virtual ~movie_recording() = default;

	// takes the open file; null on failure (reported on the error channel,
	// its reason in why when given)
	static ptr create(running_machine &machine, screen_device *screen, format fmt, std::unique_ptr<emu_file> &&file,
			bitmap_rgb32 &snap_bitmap, const movie_avi_factory &avi_factory = movie_avi_factory(), std::string *why = nullptr);
	static const char *format_file_extension(format fmt) noexcept { return fmt == format::AVI ? "avi" : "mng"; }

	screen_device *screen() const noexcept { return m_screen; }
	const std::string &path() const noexcept { return m_path; }
	// why a frame failed; empty while none did
	const std::string &failure() const noexcept { return m_failure; }
	// a file its start could not remove, and why; empty for none
	const std::string &start_left_at() const noexcept { return m_start_left_at; }
	const std::string &start_left_why() const noexcept { return m_start_left_why; }
	const attotime &frame_period() const noexcept { return m_frame_period; }
	const attotime &next_frame_time() const noexcept { return m_next_frame_time; }
	void set_next_frame_time(const attotime &time) noexcept { m_next_frame_time = time; }
	std::uint32_t frame_count() const noexcept { return m_frame_count; }

	// appends the frames due by now (none, one or several); false when writing failed
	bool append_video_frame(bitmap_rgb32 &bitmap, const attotime &now);
	// count pairs of samples, left then right
	virtual bool add_sound_to_recording(const std::int16_t *samples, int count) = 0;
	// Completes the file, once: after a failed frame with the frames written
	// whole before it, and when it cannot be completed, nothing is left.
	virtual ending finish() = 0;

protected:
	explicit movie_recording(screen_device *screen) noexcept : m_screen(screen) { }
	virtual bool append_single_video_frame(bitmap_rgb32 &bitmap, const rgb_t *palette, int palette_entries) = 0;
	void note_failure(std::string why) { if (m_failure.empty()) m_failure = std::move(why); }
	void note_start_left(std::string path, std::string why) { m_start_left_at = std::move(path); m_start_left_why = std::move(why); }
	// the ending of a movie whose file is complete where it was asked for
	ending ended() const { ending e; e.path = m_path; e.failure = m_failure; e.frames = m_frame_count; return e; }

	screen_device *m_screen;
	std::string m_path;
	std::string m_failure;
	std::string m_start_left_at;
	std::string m_start_left_why;
	attotime m_frame_period = attotime::zero;
	attotime m_next_frame_time = attotime::zero;
	std::uint32_t m_frame_count = 0;
};

#endif // KIRO_EMU_VIDEO_MOVIE_H
